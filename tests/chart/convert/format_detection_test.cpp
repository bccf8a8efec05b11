/*
 * Pins down which format detectFormat reports for pasted text. The first table holds short texts,
 * many of them one step either side of a limit; the second reads whole pages from the golden
 * folder. Both turn the expected and the actual format into names before comparing, so a failure
 * shows words instead of enum numbers.
 */
#include "chart/convert/format_detection.h"

#include "import/golden_files.h"
#include "support/known_host_text.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

const char *nameOf(DetectedFormat format)
{
    // There is no default branch, so a compiler that warns about unhandled enumerators can point
    // here when a format is added.
    switch (format) {
    case DetectedFormat::chordPro: return "chordPro";
    case DetectedFormat::onSong: return "onSong";
    case DetectedFormat::genius: return "genius";
    case DetectedFormat::ultimateGuitar: return "ultimateGuitar";
    case DetectedFormat::spotifyLink: return "spotifyLink";
    case DetectedFormat::youtubeLink: return "youtubeLink";
    case DetectedFormat::youtubePlaylist: return "youtubePlaylist";
    case DetectedFormat::plainText: return "plainText";
    case DetectedFormat::empty: return "empty";
    }
    return "?";
}

} // namespace

TEST(FormatDetection, DecidesInOrder)
{
    using F = DetectedFormat;
    struct Case {
        const char *text;
        DetectedFormat format;
    };
    // The rows fix limits as well as order. "G\nC\nHello" has one pair, since G stands over
    // another chord line, while "G\nC\nHello\nD\nBye" has two (C over Hello, D over Bye) and is
    // accepted. A label or a blank line after a chord line breaks its pair. In the five-line tab
    // the third line has only two dashes, which leaves two staves on either side of it and no run
    // of four.
    const Case cases[] = {
        {"", F::empty},
        {" \n\t \r\n", F::empty},
        // One link and nothing else.
        {"  https://{player}/track/4uLU6hMCjMI75M1A2tKUQC  ", F::spotifyLink},
        {"spotify:track:abc123", F::spotifyLink},
        {"https://{short}/dQw4w9WgXcQ", F::youtubeLink},
        {"https://www.{youtube}/playlist?list=PL123", F::youtubePlaylist},
        {"https://{short}/dQw4w9WgXcQ great", F::plainText},
        {"https://evil{spotify}/track/abc", F::plainText},
        // Directive lines win over everything after them.
        {"{title: Song}", F::chordPro},
        {"G C\nHello there\nAm F\nWorld\n  {x}  ", F::chordPro},
        {"{ }\nhello", F::plainText},
        {"{a{b}\nhello", F::plainText},
        // Chord-over-lyrics pairs.
        {"G C\nHello there\nAm F\nWorld", F::ultimateGuitar},
        {"G C\r\nHello there\r\nAm F\r\nWorld", F::ultimateGuitar},
        {"G C\nHello there", F::plainText},
        {"G\nC\nHello", F::plainText},
        {"G\nC\nHello\nD\nBye", F::ultimateGuitar},
        {"G\n[Chorus]\nC\nHello", F::plainText},
        {"G\n\nC\nHello", F::plainText},
        {"N.C.\nHello\nn/c\nWorld", F::ultimateGuitar},
        // A chord line that is no chord line ("G - D - Em", "G*", "Am(V)") hides none of the pairs around
        // it, and makes no pair itself: one pair beside it is still not enough.
        {"G C\nHello there\nG - D - Em\nOn we go\nAm F\nWorld", F::ultimateGuitar},
        {"G C\nHello there\nG*  Am(V)\nWorld", F::plainText},
        // Bare tab blocks.
        {"e|---0---3---|\nB|---1---0---|\nG|---0---0---|\nD|---2---0---|", F::ultimateGuitar},
        {"e|---0---3---|\nB|---1---0---|\nG|---0---0---|", F::plainText},
        {"e|---0---3---|\nB|---1---0---|\nG|--0|\nD|---2---0---|\nA|---2---0---|", F::plainText},
        {"E-----1-----3---\nB-----1-----3---\nG-----0-----0---\nD-----2-----0---", F::ultimateGuitar},
        // Lyrics pages.
        {"[Verse 1]\nla la\n[Chorus]\nlo lo", F::genius},
        {"[Verse 1]\nla la", F::plainText},
        {"[Куплет 1]\nla la\n[Припев]\nlo lo", F::genius},
        {"Some [lyric](https://{lyrics}/123/x) here", F::genius},
        {"Some [lyric](https://evil{lyrics}/123/x) here", F::plainText},
        // OnSong.
        {"Key: G\nla la", F::onSong},
        {"Keys: G\nla la", F::plainText},
        {"Song\r\nBand\r\nKey: G\r\n\r\nla la\r\n", F::onSong},
        {"Song\r\r\nKey: G\r\r\nla la", F::onSong},
        {"[G]Hello [C]world", F::onSong},
        {"[G]Hello", F::plainText},
        {"[Bridge] and [Coda] words", F::plainText},
        {"just words", F::plainText},
    };
    // Host placeholders such as {player} are filled in first, while the braces of directives like
    // {title: Song} have to reach the detector unchanged. The message prints the text as it stands
    // in the table.
    for (const Case &c : cases)
        EXPECT_STREQ(nameOf(detectFormat(withKnownHosts(c.text))), nameOf(c.format)) << c.text;
}

TEST(FormatDetection, GoldenPages)
{
    struct Case {
        const char *file;
        DetectedFormat format;
    };
    // These are inputs of the converter tests, so a page changed for a converter can also change
    // the format expected here.
    const Case cases[] = {
        {"page_furniture/tab_page.txt", DetectedFormat::ultimateGuitar},
        {"page_furniture/lyrics_page.txt", DetectedFormat::chordPro}, // a directive typed above the page
        {"page_furniture/header_shapes.txt", DetectedFormat::plainText},
        {"lyrics_page/labelled_page.txt", DetectedFormat::genius},
        {"on_song/header_and_sections.txt", DetectedFormat::onSong},
        {"chord_over_lyrics/merge_columns.txt", DetectedFormat::ultimateGuitar},
        {"chord_over_lyrics/tab_blocks.txt", DetectedFormat::ultimateGuitar},
    };
    for (const Case &c : cases) {
        // The data directory macro must expand to a string literal, because it is joined to
        // "/golden/" at compile time.
        const QString path = QStringLiteral(STAGEQUIRE_TEST_DATA_DIR "/golden/") + QString::fromUtf8(c.file);
        EXPECT_STREQ(nameOf(detectFormat(readUtf8File(path))), nameOf(c.format)) << c.file;
    }
}
