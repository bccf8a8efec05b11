/*
 * Puts itself between the process and its files in two places: a SQLite file system that wraps the
 * default one, and definitions of rename and linkat that stand in front of the C library's. An
 * intercepted change passes through step() before it reaches the real function, so a kill leaves
 * that change undone. Arming registers the wrapper on its first call, resets the shared counters
 * and sets the kill point. Reads, locks and shared-memory calls are passed on uncounted.
 */
#include "kill_switch.h"

#include <atomic>
#include <cstdio>
#include <dlfcn.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

// The switch is the process's own: SQLite calls its file system, and every library the C
// library's rename and linkat, without a context to carry it, so its state is process-wide.
namespace {

// Atomic because steps may come from more than one thread.
std::atomic<bool> armed{false};
std::atomic<qint64> sqliteWrites{0};
std::atomic<qint64> filesNamed{0};
std::atomic<int> killKind{0};
std::atomic<qint64> killStep{0};

void step(StepKind kind)
{
    if (!armed.load())
        return;
    // fetch_add returns the old value, so adding 1 numbers the steps from 1. With the kill set at
    // SQLite step 3, two steps are let through and the process dies before the third; a kill step
    // of 0 matches no number.
    const qint64 now = (kind == StepKind::sqliteWrite ? sqliteWrites : filesNamed).fetch_add(1) + 1;
    if (int(kind) == killKind.load() && now == killStep.load())
        ::kill(::getpid(), SIGKILL);
}

// A file of the counting file system: the real file follows it in the same allocation.
struct CountingFile {
    // Must stay the first member: SQLite holds a pointer to this base, and realOf casts it back to
    // the CountingFile.
    sqlite3_file base;
    sqlite3_file *real;
};

sqlite3_vfs *realVfs = nullptr;

sqlite3_file *realOf(sqlite3_file *file)
{
    return reinterpret_cast<CountingFile *>(file)->real;
}

int fileClose(sqlite3_file *file)
{
    return realOf(file)->pMethods->xClose(realOf(file));
}
int fileRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    return realOf(file)->pMethods->xRead(realOf(file), buffer, amount, offset);
}
int fileWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    step(StepKind::sqliteWrite);
    return realOf(file)->pMethods->xWrite(realOf(file), buffer, amount, offset);
}
int fileTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    step(StepKind::sqliteWrite);
    return realOf(file)->pMethods->xTruncate(realOf(file), size);
}
int fileSync(sqlite3_file *file, int flags)
{
    step(StepKind::sqliteWrite);
    return realOf(file)->pMethods->xSync(realOf(file), flags);
}
int fileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    return realOf(file)->pMethods->xFileSize(realOf(file), size);
}
int fileLock(sqlite3_file *file, int level)
{
    return realOf(file)->pMethods->xLock(realOf(file), level);
}
int fileUnlock(sqlite3_file *file, int level)
{
    return realOf(file)->pMethods->xUnlock(realOf(file), level);
}
int fileCheckReservedLock(sqlite3_file *file, int *reserved)
{
    return realOf(file)->pMethods->xCheckReservedLock(realOf(file), reserved);
}
int fileControl(sqlite3_file *file, int op, void *arg)
{
    return realOf(file)->pMethods->xFileControl(realOf(file), op, arg);
}
int fileSectorSize(sqlite3_file *file)
{
    return realOf(file)->pMethods->xSectorSize(realOf(file));
}
int fileDeviceCharacteristics(sqlite3_file *file)
{
    return realOf(file)->pMethods->xDeviceCharacteristics(realOf(file));
}
int fileShmMap(sqlite3_file *file, int page, int size, int extend, void volatile **memory)
{
    return realOf(file)->pMethods->xShmMap(realOf(file), page, size, extend, memory);
}
int fileShmLock(sqlite3_file *file, int offset, int n, int flags)
{
    return realOf(file)->pMethods->xShmLock(realOf(file), offset, n, flags);
}
void fileShmBarrier(sqlite3_file *file)
{
    realOf(file)->pMethods->xShmBarrier(realOf(file));
}
int fileShmUnmap(sqlite3_file *file, int deleteFlag)
{
    return realOf(file)->pMethods->xShmUnmap(realOf(file), deleteFlag);
}
int fileFetch(sqlite3_file *file, sqlite3_int64 offset, int amount, void **page)
{
    return realOf(file)->pMethods->xFetch(realOf(file), offset, amount, page);
}
int fileUnfetch(sqlite3_file *file, sqlite3_int64 offset, void *page)
{
    return realOf(file)->pMethods->xUnfetch(realOf(file), offset, page);
}

// The values fill sqlite3_io_methods by position, so their order is fixed. The leading 3 is the
// version, which tells SQLite that the shared-memory methods, xFetch and xUnfetch are there.
const sqlite3_io_methods countingMethods = {
    3,           fileClose,       fileRead,          fileWrite,        fileTruncate,
    fileSync,    fileSize,        fileLock,          fileUnlock,       fileCheckReservedLock,
    fileControl, fileSectorSize,  fileDeviceCharacteristics, fileShmMap, fileShmLock,
    fileShmBarrier, fileShmUnmap, fileFetch,         fileUnfetch,
};

// SQLite allocates szOsFile bytes for a file, here room for a CountingFile and the real file
// behind it. If the open leaves the real methods null, the outer ones stay null too, which tells
// SQLite not to call xClose.
int vfsOpen(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *counting = reinterpret_cast<CountingFile *>(file);
    counting->real = reinterpret_cast<sqlite3_file *>(counting + 1);
    const int code = realVfs->xOpen(realVfs, name, counting->real, flags, outFlags);
    // The real file's methods (version 3 on Unix) are what SQLite may call through these.
    counting->base.pMethods = counting->real->pMethods ? &countingMethods : nullptr;
    return code;
}

// In rollback-journal mode, deleting the journal is what commits a transaction, so a kill here
// leaves a journal to roll back at the next open.
int vfsDelete(sqlite3_vfs *, const char *name, int syncDirectory)
{
    step(StepKind::sqliteWrite);
    return realVfs->xDelete(realVfs, name, syncDirectory);
}

sqlite3_vfs countingVfs;

} // namespace

// Every rename and link of the process passes here first: Qt saves a new file by linking it
// into place, and one over an older file by renaming it there.
extern "C" int rename(const char *from, const char *to) noexcept
{
    using Rename = int (*)(const char *, const char *);
    // RTLD_NEXT finds the definition after this one; calling rename by name would come back here
    // without end.
    static const auto real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    step(StepKind::fileNamed);
    return real(from, to);
}

extern "C" int linkat(int fromFolder, const char *from, int toFolder, const char *to, int flags) noexcept
{
    using Link = int (*)(int, const char *, int, const char *, int);
    static const auto real = reinterpret_cast<Link>(::dlsym(RTLD_NEXT, "linkat"));
    step(StepKind::fileNamed);
    return real(fromFolder, from, toFolder, to, flags);
}

void armKillSwitch(KillPoint point)
{
    // Done once for the process. On a second call sqlite3_vfs_find(nullptr) would return the
    // counting file system itself, and vfsOpen would then call itself without end.
    if (realVfs == nullptr) {
        realVfs = sqlite3_vfs_find(nullptr);
        countingVfs = *realVfs;
        countingVfs.zName = "counting";
        countingVfs.szOsFile = int(sizeof(CountingFile)) + realVfs->szOsFile;
        countingVfs.xOpen = vfsOpen;
        countingVfs.xDelete = vfsDelete;
        sqlite3_vfs_register(&countingVfs, 1);
    }
    sqliteWrites.store(0);
    filesNamed.store(0);
    killKind.store(int(point.kind));
    killStep.store(point.step);
    // Set last, so that the first arming counts no step before the counters and the kill point are
    // in place.
    armed.store(true);
}

// After a run armed with step 0, these counts bound the useful kill points: 40 SQLite steps mean
// that steps 1 to 40 are reached.
StepCounts killSwitchSteps()
{
    return {sqliteWrites.load(), filesNamed.load()};
}
