/*
 * Checks how chart text or a pasted link, together with a detected format, becomes a song draft
 * with title, artist, key, tempo, links and a ChordPro body. Most tests pass the format to
 * buildChartDraft by hand and read the result through details(); where the format itself matters,
 * detectFormat is asserted first, so a draft is not judged under the wrong format. One test enters
 * at draftFromChartBody, which takes a body and no format. The tests share no state and can run in
 * any order. Host names are written as placeholders in braces that withKnownHosts fills in, on the
 * input and on the expected links alike.
 */
#include "chart/convert/format_detection.h"
#include "import/chart_draft.h"

#include "support/known_host_text.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(ChartDraft, ChordProChartFillsTheSongFields)
{
    // The ChordPro directives also use braces, so withKnownHosts must leave {title: ...} and the
    // like untouched and replace only the host placeholder.
    const QString text = withKnownHosts("{title: Song}\n{artist: Band}\n{key: G}\n{tempo: 96}\n"
                                        "{x_youtube: https://www.{youtube}/watch?v=dQw4w9WgXcQ}\n"
                                        "[G]Hello [C]world\n");
    const SongDraft draft = buildChartDraft(DetectedFormat::chordPro, text);
    EXPECT_EQ(draft.details().title, QStringLiteral("Song"));
    EXPECT_EQ(draft.details().artist, QStringLiteral("Band"));
    EXPECT_EQ(draft.details().songKey, QStringLiteral("G"));
    EXPECT_EQ(draft.details().tempo, 96);
    // The watch link comes back in its short form with the same video id.
    EXPECT_EQ(draft.details().youtubeUrl, withKnownHosts("https://{short}/dQw4w9WgXcQ"));
    // Only the x_youtube line leaves the body, since its value now lives in youtubeUrl. Title,
    // artist, key and tempo are copied into the fields but stay in the chart too.
    EXPECT_EQ(draft.details().chordproBody, QStringLiteral("{title: Song}\n{artist: Band}\n{key: G}\n{tempo: 96}\n[G]Hello [C]world\n"));
    EXPECT_FALSE(draft.details().spotifyUrl || draft.details().audioUrl || draft.suggestYoutubeSearch());
}

TEST(ChartDraft, ArtistAndTempoFallbacks)
{
    struct Case {
        const char *body;
        const char *artist;
        std::optional<qint64> tempo;
    };
    // A subtitle stands in for the artist only when there is no artist directive. Tempo must be a
    // number as a whole: surrounding spaces are fine, but "120 bpm" gives no tempo rather than
    // 120. The base follows the prefix, so 0x40 is 4 * 16 = 64, and that first directive wins over
    // the later 99.
    const Case cases[] = {
        {"{subtitle: Band}\n{tempo: fast}\n", "Band", std::nullopt},
        {"{artist: First}\n{subtitle: Second}\n{tempo: 120 bpm}\n", "First", std::nullopt},
        {"{tempo:  84 }\n", "", 84},
        {"{tempo: 0x40}\n{tempo: 99}\n", "", 64},
        {"Just words\n", "", std::nullopt},
    };
    for (const Case &c : cases) {
        const SongDraft draft = draftFromChartBody(QString::fromUtf8(c.body));
        EXPECT_EQ(draft.details().artist, QString::fromUtf8(c.artist)) << c.body;
        EXPECT_EQ(draft.details().tempo, c.tempo) << c.body;
        // A missing title is an empty string, while a missing key or tempo is an empty optional.
        // QString compares null and empty as equal, so either passes here.
        EXPECT_EQ(draft.details().title, QString()) << c.body;
        EXPECT_EQ(draft.details().songKey, std::nullopt) << c.body;
    }
}

TEST(ChartDraft, ChordOverLyricsIsConvertedBeforeReading)
{
    // The format says ChordPro, yet the chords sit on their own line above the lyric. Each chord
    // goes in at its column: C stands at column 6, counted from 0, which is the "w" of "world".
    const SongDraft draft = buildChartDraft(DetectedFormat::chordPro, QStringLiteral("{title: Up}\nG     C\nHello world\n"));
    EXPECT_EQ(draft.details().title, QStringLiteral("Up"));
    EXPECT_EQ(draft.details().chordproBody, QStringLiteral("{title: Up}\n[G]Hello [C]world\n"));
}

TEST(ChartDraft, AChordSheetsTitleLineNamesTheSongInItsChart)
{
    struct Case {
        const char *text;
        const char *title;
        const char *artist;
        const char *body;
    };
    // The title line is found past a blank line, and its spaces and carriage return are dropped.
    // It splits at the last " - ", so "A - B - C" gives title "A - B" and artist "C". F at column
    // 6 falls inside a word, hence "Goodby[F]e".
    const Case cases[] = {
        {"\n  Harbor Lights - Maya Quill \r\nG     C\nHello world\nAm    F\nGoodbye now\n", "Harbor Lights", "Maya Quill",
         "{title: Harbor Lights}\n{artist: Maya Quill}\n[G]Hello [C]world\n[Am]Goodby[F]e now\n"},
        {"A - B - C\nG     C\nHello world\nAm    F\nGoodbye now\n", "A - B", "C",
         "{title: A - B}\n{artist: C}\n[G]Hello [C]world\n[Am]Goodby[F]e now\n"},
        // No artist, or no plain name: the line stays the chart's first.
        {"Harbor Lights -\nG     C\nHello world\nAm    F\nGoodbye now\n", "", "",
         "Harbor Lights -\n[G]Hello [C]world\n[Am]Goodby[F]e now\n"},
        {"Live {at} home - Band\nG     C\nHello world\nAm    F\nGoodbye now\n", "", "",
         "Live {at} home - Band\n[G]Hello [C]world\n[Am]Goodby[F]e now\n"},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // ASSERT ends the whole test at the first mismatch, because the draft checks below mean
        // nothing if the text is detected as another format.
        ASSERT_EQ(detectFormat(text), DetectedFormat::ultimateGuitar) << c.text;
        const SongDraft draft = buildChartDraft(DetectedFormat::ultimateGuitar, text);
        EXPECT_EQ(draft.details().title, QString::fromUtf8(c.title)) << c.text;
        EXPECT_EQ(draft.details().artist, QString::fromUtf8(c.artist)) << c.text;
        EXPECT_EQ(draft.details().chordproBody, QString::fromUtf8(c.body)) << c.text;
    }
}

TEST(ChartDraft, OnSongHeaderBecomesFields)
{
    // The header has no directives: the first line is read as the title, the second as the artist,
    // and the key comes from its "Key:" line.
    const SongDraft draft = buildChartDraft(DetectedFormat::onSong, QStringLiteral("Amazing Song\nThe Band\nKey: D\n\nVerse 1:\n[D]Words\n"));
    EXPECT_EQ(draft.details().title, QStringLiteral("Amazing Song"));
    EXPECT_EQ(draft.details().artist, QStringLiteral("The Band"));
    EXPECT_EQ(draft.details().songKey, QStringLiteral("D"));
}

TEST(ChartDraft, InlineChordLinesAreNeverTitleOrArtist)
{
    // Both lines stand where a title and artist would, but their brackets hold real chords, so
    // they count as lyrics and the body must come back unchanged.
    const QString text = QStringLiteral("[C]Hello [G]world\n[Am]Second [F]line\n");
    ASSERT_EQ(detectFormat(text), DetectedFormat::onSong);
    const SongDraft draft = buildChartDraft(DetectedFormat::onSong, text);
    EXPECT_EQ(draft.details().title, QString());
    EXPECT_EQ(draft.details().artist, QString());
    EXPECT_EQ(draft.details().chordproBody, text);
    // A title with a bracketed word that is no chord is still the title.
    EXPECT_EQ(buildChartDraft(DetectedFormat::onSong, QStringLiteral("Song [Live]\nBand\n\n[G]la")).details().title,
              QStringLiteral("Song [Live]"));
}

TEST(ChartDraft, WindowsEndedOnSongIsReadLikeUnixText)
{
    const QString text = QStringLiteral("My Song\r\nThe Band\r\nKey: G\r\n\r\nVerse 1:\r\n[G]Words\r\n");
    ASSERT_EQ(detectFormat(text), DetectedFormat::onSong);
    const SongDraft draft = buildChartDraft(DetectedFormat::onSong, text);
    EXPECT_EQ(draft.details().title, QStringLiteral("My Song"));
    EXPECT_EQ(draft.details().songKey, QStringLiteral("G"));
    // The expected body is built from the same text without carriage returns, so this holds
    // whatever the converter's exact output is. The copy is needed because remove() edits the
    // string in place.
    EXPECT_EQ(draft.details().chordproBody, buildChartDraft(DetectedFormat::onSong, QString(text).remove(u'\r')).details().chordproBody);
}

TEST(ChartDraft, LinksAndTextWithoutMetadata)
{
    // A null link means the draft must hold none, which differs from an empty string.
    struct Case {
        DetectedFormat format;
        const char *text;
        const char *body;
        const char *spotify;
        const char *youtube;
    };
    // Whitespace around a link is trimmed. A spotify: URI becomes a player URL with the same type
    // and id, and a playlist link keeps its form instead of being shortened. Links leave the body
    // empty, while plain text is wrapped in a tab block, with a newline added before the end
    // marker.
    const Case cases[] = {
        {DetectedFormat::spotifyLink, "  spotify:track:4uLU6hMCjMI75M1A2tKUQC \n", "",
         "https://{player}/track/4uLU6hMCjMI75M1A2tKUQC", nullptr},
        {DetectedFormat::spotifyLink, " https://{player}/album/abc ", "", "https://{player}/album/abc", nullptr},
        {DetectedFormat::youtubeLink, " https://www.{youtube}/watch?v=dQw4w9WgXcQ\n", "", nullptr,
         "https://{short}/dQw4w9WgXcQ"},
        {DetectedFormat::youtubePlaylist, "\thttps://www.{youtube}/playlist?list=PL1 ", "", nullptr,
         "https://www.{youtube}/playlist?list=PL1"},
        {DetectedFormat::plainText, "hello", "{start_of_tab}\nhello\n{end_of_tab}\n", nullptr, nullptr},
        // Plain text is kept verbatim: no directive in it is read or harvested.
        {DetectedFormat::plainText, "{title: T}\n{x_audio: https://example.org/a.mp3}",
         "{start_of_tab}\n{title: T}\n{x_audio: https://example.org/a.mp3}\n{end_of_tab}\n", nullptr, nullptr},
        {DetectedFormat::empty, "   ", "", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        const SongDraft draft = buildChartDraft(c.format, withKnownHosts(c.text));
        const auto expected = [](const char *link) {
            // The null test has to come first, as only a real string can go through
            // withKnownHosts.
            return link ? std::optional(withKnownHosts(link)) : std::nullopt;
        };
        EXPECT_EQ(draft.details().chordproBody, QString::fromUtf8(c.body)) << c.text;
        EXPECT_EQ(draft.details().spotifyUrl, expected(c.spotify)) << c.text;
        EXPECT_EQ(draft.details().youtubeUrl, expected(c.youtube)) << c.text;
        EXPECT_EQ(draft.details().title, QString()) << c.text;
        EXPECT_EQ(draft.details().artist, QString()) << c.text;
        EXPECT_FALSE(draft.suggestYoutubeSearch()) << c.text;
    }
}

TEST(ChartDraft, LyricsPageReadsNoMetadata)
{
    // The audio directive would be harvested from a ChordPro body; on a lyrics page it must not
    // fill audioUrl, and the section label must not become the title.
    const QString page = QStringLiteral("[Verse 1]\n{x_audio: https://example.org/a.mp3}\nSome words\n");
    const SongDraft draft = buildChartDraft(DetectedFormat::genius, page);
    EXPECT_EQ(draft.details().audioUrl, std::nullopt);
    EXPECT_TRUE(draft.details().chordproBody.contains(u"Some words"));
    EXPECT_EQ(draft.details().title, QString());
}

TEST(ChartDraft, OnlyPlainAndEmptyAreUnsure)
{
    // A new format has to be added here by hand, as the list is not derived from the enum.
    for (DetectedFormat format : {DetectedFormat::chordPro, DetectedFormat::onSong, DetectedFormat::genius,
                                  DetectedFormat::ultimateGuitar, DetectedFormat::spotifyLink,
                                  DetectedFormat::youtubeLink, DetectedFormat::youtubePlaylist})
        EXPECT_TRUE(isConfidentlyDetected(format));
    EXPECT_FALSE(isConfidentlyDetected(DetectedFormat::plainText));
    EXPECT_FALSE(isConfidentlyDetected(DetectedFormat::empty));
}
