#include "heap_tunables.h"

#include <cstdlib>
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

TEST(HeapTunables, AskingTwiceStartsNothingAgain)
{
    const char *saved = std::getenv("GLIBC_TUNABLES");
    const std::string before = saved == nullptr ? std::string() : std::string(saved);
    setenv("GLIBC_TUNABLES", "glibc.malloc.arena_max=2", 1);
    EXPECT_TRUE(askForHugePageHeap());
    EXPECT_STREQ(std::getenv("GLIBC_TUNABLES"), "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1");
    // A program that starts itself again with the setting must not do so once more.
    EXPECT_FALSE(askForHugePageHeap());
    EXPECT_STREQ(std::getenv("GLIBC_TUNABLES"), "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1");
    if (saved == nullptr)
        unsetenv("GLIBC_TUNABLES");
    else
        setenv("GLIBC_TUNABLES", before.c_str(), 1);
}
