#include "screen_models/library/song_list_match.h"

#include <gtest/gtest.h>

namespace {

// Songs named by letters, in that order; a letter in upper case is a new version of its song.
std::vector<SongSummary> songsOf(const std::vector<SongSummary> &known, const std::string &letters)
{
    std::vector<SongSummary> songs;
    for (const char letter : letters) {
        const QString id = QString(QChar(letter)).toLower();
        const auto same = std::find_if(known.begin(), known.end(), [&](const SongSummary &song) { return song.id() == id; });
        if (same != known.end() && QChar(letter).isLower())
            songs.push_back(*same);
        else
            songs.push_back(SongSummary({.id = id, .title = QString(QChar(letter))}));
    }
    return songs;
}

} // namespace

// The walk keeps every song that comes back unchanged, wherever the changes stand, and prepares
// only the songs that came or changed.
TEST(SongListMatch, KeepsTheUnchangedSongsAroundEveryChange)
{
    struct Case {
        std::string before, after;
        std::vector<int> kept, fresh;
    };
    const std::vector<Case> cases{
        {"abcdef", "abcdef", {0, 1, 2, 3, 4, 5}, {}},
        {"abcdef", "acdeBf", {0, -1, 1, 2, 3, 5}, {4}},       // b renamed: it moves on
        {"abcdef", "Eabcdf", {1, 2, 3, 4, -1, 5}, {0}},       // e renamed to the front
        {"abcdef", "abcdeF", {0, 1, 2, 3, 4, -1}, {5}},       // the last renamed
        {"abcdef", "bacdef", {-1, 0, 2, 3, 4, 5}, {1}},       // a moved alone: prepared again
        {"abcdefghij", "abhij", {0, 1, -1, -1, -1, -1, -1, 2, 3, 4}, {}}, // a run gone
        {"abcdef", "abxyzcdef", {0, 1, 5, 6, 7, 8}, {2, 3, 4}}, // a run came
        {"abcdef", "fedcba", {5, 4, 3, 2, 1, 0}, {}},         // reversed: every song looked up by id
        {"", "ab", {}, {0, 1}},
        {"ab", "", {-1, -1}, {}},
    };
    for (const Case &c : cases) {
        const std::vector<SongSummary> before = songsOf({}, c.before);
        const std::vector<SongSummary> after = songsOf(before, c.after);
        const SongListMatch match = matchSongLists(before, after);
        EXPECT_EQ(match.kept, c.kept) << c.before << " -> " << c.after;
        EXPECT_EQ(match.fresh, c.fresh) << c.before << " -> " << c.after;
    }
}
