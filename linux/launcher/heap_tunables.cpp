/*
 * Adds the huge page setting to the colon-separated list in GLIBC_TUNABLES unless the list already
 * names it, and stores the result in the environment.
 */
#include "heap_tunables.h"

#include <cstdlib>
#include <string_view>

namespace {

constexpr std::string_view kHugePageHeap = "glibc.malloc.hugetlb=1";
constexpr std::string_view kHugePageName = "glibc.malloc.hugetlb=";

// Compares each entry's start with the name alone, so "a=1:glibc.malloc.hugetlb=0" answers true at
// its second entry.
bool namesHugePageHeap(std::string_view tunables)
{
    while (!tunables.empty()) {
        const size_t end = tunables.find(':');
        if (tunables.substr(0, end).starts_with(kHugePageName))
            return true;
        // Without the npos case, end + 1 would wrap to 0 and the same entry would be read forever.
        tunables = end == std::string_view::npos ? std::string_view() : tunables.substr(end + 1);
    }
    return false;
}

} // namespace

std::string tunablesWithHugePageHeap(const char *existing)
{
    const std::string_view before = existing == nullptr ? std::string_view() : std::string_view(existing);
    if (before.empty())
        return std::string(kHugePageHeap);
    if (namesHugePageHeap(before))
        return std::string(before);
    return std::string(before) + ':' + std::string(kHugePageHeap);
}

bool askForHugePageHeap()
{
    const char *before = std::getenv("GLIBC_TUNABLES");
    const std::string tunables = tunablesWithHugePageHeap(before);
    if (before != nullptr && tunables == before)
        return false;
    setenv("GLIBC_TUNABLES", tunables.c_str(), 1);
    return true;
}
