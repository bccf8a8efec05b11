// The command a user starts: it sets how the C library backs its heaps, which the library reads
// only as a process starts, and becomes the host, which runs the application in the same process.

#include "heap_tunables.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

const char kHostFile[] = "stagequire-host";

// The folder of this program, where the build puts the host beside it.
std::string executableDir()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return std::string(".");
    const std::string self(path, size_t(length));
    return self.substr(0, self.rfind('/'));
}

} // namespace

int main(int, char *argv[])
{
    askForHugePageHeap();
    const std::string here = executableDir();
    // Beside this program in a build, in the library folder of an install.
    const std::string candidates[] = {here + '/' + kHostFile, here + "/../lib/stagequire/" + kHostFile};
    int failure = ENOENT;
    for (const std::string &host : candidates) {
        execv(host.c_str(), argv);
        if (errno != ENOENT)
            failure = errno;
    }
    std::fprintf(stderr, "stagequire: cannot start %s from %s: %s\n", kHostFile, here.c_str(), std::strerror(failure));
    return 1;
}
