#include "heap_tunables.h"

#include <gtest/gtest.h>

TEST(HeapTunables, AddsHugePagesAndKeepsWhatTheUserSet)
{
    const struct {
        const char *existing;
        const char *expected;
    } cases[] = {
        {nullptr, "glibc.malloc.hugetlb=1"},
        {"", "glibc.malloc.hugetlb=1"},
        {"glibc.malloc.arena_max=2", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
        // The user's own choice, wherever it stands, is left alone.
        {"glibc.malloc.hugetlb=0", "glibc.malloc.hugetlb=0"},
        {"glibc.malloc.arena_max=2:glibc.malloc.hugetlb=2", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=2"},
        // A name that only starts the same is another setting.
        {"glibc.malloc.hugetlbx=1", "glibc.malloc.hugetlbx=1:glibc.malloc.hugetlb=1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tunablesWithHugePageHeap(c.existing), c.expected) << (c.existing == nullptr ? "(unset)" : c.existing);
}
