/*
 * Pins down the length and count limits of songs, setlists and notes, together with the exact
 * messages given when one is passed. Each check stops at its first broken rule, so several table
 * rows break more than one rule and expect only the message of the earliest. failureOf turns a
 * thrown limit error into text, which lets passing and failing cases share one comparison.
 */
#include "data/repository/input_limits.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

QString repeat(int count, QChar c = u'a')
{
    return QString(count, c);
}

// The message of the first failed check, or the empty text when every check passes.
template<typename F>
QString failureOf(F check)
{
    // Only InputLimitException becomes text; another exception leaves the helper and fails the
    // test.
    try {
        check();
    } catch (const InputLimitException &error) {
        return error.message();
    }
    return {};
}

SetlistEntry songEntry(qint64 order)
{
    return SetlistEntry({.songId = "song-" + QString::number(order), .order = order});
}

TEST(InputLimits, SongFieldsFailOnTheFirstRowInTableOrder)
{
    const QString longTag = repeat(41, u't');
    struct Case {
        const char *name;
        SongDetails fields;
        // Empty when the fields are expected to pass.
        QString message;
    };
    const QStringList twentyTags(20, repeat(40));
    const QStringList twentyOneTags(21, longTag);
    // Later fields are often too long as well, which proves the order title, artist, tag count,
    // tag length, chart. The 21 tags are 41 characters each, so the count must be checked before
    // the lengths. For characters of two code units, 60 make 120 and pass, while 61 make 122 and
    // fail.
    const Case cases[] = {
        {"all at their limits", {.title = repeat(120), .artist = repeat(120), .tags = twentyTags, .chordproBody = repeat(10000)}, ""},
        {"title 121 before everything else",
         {.title = repeat(121), .artist = repeat(121), .tags = twentyOneTags, .chordproBody = repeat(10001)},
         "Title is too long. Limit is 120 characters."},
        {"artist 121",
         {.title = repeat(120), .artist = repeat(121), .chordproBody = repeat(10001)},
         "Artist is too long. Limit is 120 characters."},
        {"21 tags before their lengths", {.tags = twentyOneTags}, "Too many tags. Limit is 20 tags."},
        {"a tag of 41",
         {.tags = {"ok", longTag}, .chordproBody = repeat(10001)},
         "Tag \"" + longTag + "\" is too long. Limit is 40 characters per tag."},
        {"chart 10001", {.chordproBody = repeat(10001)}, "Chart is too long. Limit is 10000 characters."},
        // A character outside the Basic Multilingual Plane counts two code units.
        {"title of 60 astral characters", {.title = QString::fromUtf8("\xF0\x9F\x8E\xB8").repeated(60)}, ""},
        {"title of 61 astral characters",
         {.title = QString::fromUtf8("\xF0\x9F\x8E\xB8").repeated(61)},
         "Title is too long. Limit is 120 characters."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(failureOf([&] { validateSongFields(c.fields); }), c.message) << c.name;
}

TEST(InputLimits, SetlistNameCountAndBreakLabels)
{
    std::vector<SetlistEntry> twoHundred;
    for (int i = 0; i < 200; ++i)
        twoHundred.push_back(songEntry(i));
    std::vector<SetlistEntry> twoHundredOne = twoHundred;
    // This entry breaks two rules, as the 201st item and as a blank break. The count has to be
    // reported first.
    twoHundredOne.push_back(SetlistEntry::breakEntry("   ", 200));

    // The break comes second, after a valid song, so only its label can cause the failure.
    auto withBreak = [](const QString &label) {
        return std::vector<SetlistEntry>{songEntry(0), SetlistEntry::breakEntry(label, 1)};
    };
    struct Case {
        const char *name;
        std::vector<SetlistEntry> entries;
        QString setlistName;
        QString message;
    };
    // A label of spaces alone gives the blank message rather than the one about leading or
    // trailing spaces. The no-break space U+00A0 counts as a space too.
    const Case cases[] = {
        {"200 entries and a name of 120", twoHundred, repeat(120), ""},
        {"name 121 first", twoHundredOne, repeat(121), "Setlist name is too long. Limit is 120 characters."},
        {"201 entries whatever the breaks hold", twoHundredOne, "Gig", "Too many setlist entries. Limit is 200 items."},
        {"blank break", withBreak("   "), "Gig", "Break label cannot be blank."},
        {"trailing space", withBreak("Encore "), "Gig", "Break label cannot start or end with spaces."},
        {"leading no-break space", withBreak(QString(QChar(0x00A0)) + "Set 2"), "Gig",
         "Break label cannot start or end with spaces."},
        {"41 letters", withBreak(repeat(41)), "Gig", "Break label is too long. Limit is 40 characters."},
        {"40 letters", withBreak(repeat(40)), "Gig", ""},
        {"song ids are not examined", {SetlistEntry({.songId = " odd ", .order = 0})}, "Gig", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(failureOf([&] { validateSetlistFields(c.entries, c.setlistName); }), c.message) << c.name;
}

TEST(InputLimits, NoteBody)
{
    EXPECT_EQ(failureOf([] { validateNoteFields(repeat(2000)); }), "");
    EXPECT_EQ(failureOf([] { validateNoteFields(repeat(2001)); }), "Note is too long. Limit is 2000 characters.");
}

TEST(InputLimits, TheExceptionIsAUserFacingOne)
{
    try {
        validateNoteFields(repeat(2001));
        // Reached only when nothing was thrown. The catch names the base type, so the test also
        // proves the inheritance.
        FAIL();
    } catch (const UserFacingException &error) {
        EXPECT_EQ(error.userMessage(), "Note is too long. Limit is 2000 characters.");
    }
}

} // namespace
