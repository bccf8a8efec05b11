/*
 * Pairs the kernel's boot id with CLOCK_BOOTTIME, answering null when either cannot be read.
 */
#include "common/boot_time.h"

#include <QFile>
#include <time.h>

std::optional<BootTime> systemBootTime()
{
    QFile bootId(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    timespec sinceBoot{};
    if (!bootId.open(QIODevice::ReadOnly) || clock_gettime(CLOCK_BOOTTIME, &sinceBoot) != 0)
        return std::nullopt;
    const QString id = QString::fromLatin1(bootId.readAll()).trimmed();
    if (id.isEmpty())
        return std::nullopt;
    // Nanoseconds are cut to whole milliseconds: 5 s and 1,999,999 ns give 5001.
    return BootTime{id, qint64(sinceBoot.tv_sec) * 1000 + sinceBoot.tv_nsec / 1'000'000};
}
