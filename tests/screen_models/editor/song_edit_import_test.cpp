/*
 * Checks what the song editor does with text that reaches its chart: pasted or typed through
 * handleChartChanged, read from the clipboard by autofillFromClipboard, or handed over by
 * applyImport. The import changes a shared SongEditState and leaves a status there, the chip,
 * whose message says what happened and whose undo, changeFormat and keepAsPdf callbacks reverse or
 * redo it. The tests call those callbacks as a user would and then compare the form. New and
 * existing songs follow different rules, so most tests begin by choosing one.
 */
#include "screen_models/editor/song_edit_import.h"

#include "fakes/fake_metadata_services.h"
#include "print/export/clipboard_export.h"
#include "support/known_host_text.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Section labels and lyrics without a single chord.
const QString kGeniusPage = QStringLiteral("[Verse 1]\nla la\n[Chorus]\nlo lo");
const QString kOnSongChart = QStringLiteral("Key: G\n[G]Hello [C]world\nla la");
const QString kChordProChart = QStringLiteral("{title: Ride}\n{artist: The Band}\n[G]Ride on down the line\n[C]Home again, home again");
// Differs from the chart above in title and body, so a replacement can't be mistaken for the text
// it replaced.
const QString kOtherChordProChart = QStringLiteral("{t: Walk}\n[D]Walk on by");

// Title and artist differ from those in all the charts here, so an import that overwrote them
// would show.
Song existingSong(const QString &chart)
{
    Song::Fields fields;
    fields.id = QStringLiteral("song-1");
    fields.bandId = QStringLiteral("band-1");
    fields.details.title = QStringLiteral("Wagon Wheel");
    fields.details.artist = QStringLiteral("Old Crow");
    fields.details.chordproBody = chart;
    return Song(std::move(fields));
}

// An editor's import over its state, as the page runs it: the page mirrors every change.
struct ImportFixture {
    // An empty argument makes a new song. The change callback captures this, so a fixture must
    // stay where it was built.
    explicit ImportFixture(std::optional<Song> song = std::nullopt)
        : state(std::make_shared<SongEditState>(std::move(song))), import(state, {spotify, youtube, [this] { ++changes; }})
    {
    }

    // What the chart field reports after a user edit that leaves the caret at the end.
    void edit(const QString &chart) { import.handleChartChanged(chart, int(chart.size())); }
    // Gives an empty string when there is no status, so comparing with "" means that no chip is
    // shown.
    QString chip() const { return state->status ? state->status->message : QString(); }

    // The order of these members matters: the services, the counter and the state are built before
    // the import that is handed them, and destroyed after it.
    FakeSpotifyMetadataService spotify;
    FakeYoutubeMetadataService youtube;
    int changes = 0;
    std::shared_ptr<SongEditState> state;
    SongEditImport import;
};

TEST(SongEditImport, AGeniusPastedIntoANewSongConvertsAndItsChipUndoesOrChangesTheFormat)
{
    ImportFixture f;
    // Going from an empty chart to a whole page in one change is what a paste looks like to the
    // import.
    f.edit(kGeniusPage);
    EXPECT_EQ(f.chip(), QStringLiteral("Converted from Genius"));
    EXPECT_NE(f.state->form.chordproBody, kGeniusPage);
    ASSERT_TRUE(f.state->status->changeFormat);

    // Undo brings back the text as it was pasted, not the empty chart from before the paste.
    f.state->status->undo();
    EXPECT_EQ(f.state->form.chordproBody, kGeniusPage);
    EXPECT_FALSE(f.state->status);

    // Empties the chart first, so that the same page counts as a fresh paste into a blank field.
    f.edit(QString());
    f.edit(kGeniusPage);
    f.state->status->changeFormat(DetectedFormat::plainText);
    EXPECT_FALSE(f.state->status) << "plain text has no chip";
    EXPECT_TRUE(f.state->form.chordproBody.contains(QStringLiteral("la la")));
}

TEST(SongEditImport, PastingTheSameTextAgainRightAwayIsTakenBack)
{
    ImportFixture f;
    f.edit(kGeniusPage);
    const QString converted = f.state->form.chordproBody;
    // The second paste lands after, before and inside the converted chart. Each is taken back
    // completely, so every round starts from the same text.
    for (const QString &pasted : {converted + kGeniusPage, kGeniusPage + converted,
                                  converted.left(4) + kGeniusPage + converted.mid(4)}) {
        f.edit(pasted);
        EXPECT_EQ(f.state->form.chordproBody, converted);
        EXPECT_EQ(f.chip(), QStringLiteral("Converted from Genius")) << "the chip stays";
    }
    // One extra letter is an ordinary edit, even directly after a conversion.
    f.edit(converted + QStringLiteral("x"));
    EXPECT_FALSE(f.state->status) << "any other edit drops the chip";
}

TEST(SongEditImport, AChartPastedOverTheAutofilledOneReplacesItWithAnUndoWhileTypingOnlyDropsTheChip)
{
    ImportFixture f;
    // The second argument says whether the chart field has focus; the autofill runs only when it
    // doesn't.
    f.import.autofillFromClipboard(kChordProChart, false);
    ASSERT_EQ(f.chip(), QStringLiteral("Imported from clipboard"));
    const QString autofilled = f.state->form.chordproBody;

    // A select-all and paste.
    f.edit(kOtherChordProChart);
    EXPECT_EQ(f.chip(), QStringLiteral("Replaced the auto-filled chart"));
    // Trimmed because an imported chart can end in a line break that the pasted text lacks.
    EXPECT_EQ(f.state->form.chordproBody.trimmed(), kOtherChordProChart);
    f.state->status->undo();
    EXPECT_EQ(f.state->form.chordproBody, autofilled);
    // Undo also restores the mark of an auto-filled chart. The next paste depends on it to count
    // as a replacement again.
    EXPECT_TRUE(f.state->importedBody.wasAutofill);

    // A chart pasted in the middle of the auto-filled one.
    const int at = int(autofilled.indexOf(u'\n')) + 1;
    const QString inserted = autofilled.left(at) + kOtherChordProChart + u'\n' + autofilled.mid(at);
    // The caret is given at the end of the pasted lines, where a real paste leaves it. Only the
    // pasted chart remains afterwards; the auto-filled text on both sides of it goes.
    f.import.handleChartChanged(inserted, at + int(kOtherChordProChart.size()) + 1);
    EXPECT_EQ(f.chip(), QStringLiteral("Replaced the auto-filled chart"));
    EXPECT_EQ(f.state->form.chordproBody.trimmed(), kOtherChordProChart);
    f.state->status->undo();

    // Text added by typing stays, and the chart around it is kept.
    f.edit(autofilled + QStringLiteral(" hey"));
    EXPECT_FALSE(f.state->status);
    EXPECT_EQ(f.state->form.chordproBody, autofilled + QStringLiteral(" hey"));
}

TEST(SongEditImport, AnExistingSongConvertsOnlyForeignChartsAndKeepsItsTitle)
{
    struct Case {
        QString pasted;
        const char *chip;
    };
    // Only the first two are converted. ChordPro is already the chart's own format, plain words
    // have nothing to convert, and in an existing song even a video link stays in the chart as
    // text.
    const Case cases[] = {
        {kOnSongChart, "Converted from OnSong"},
        {QStringLiteral("G C\nHello there\nAm F\nWorld"), "Converted from Ultimate Guitar"},
        {kChordProChart, ""},
        {QStringLiteral("just\nsome words"), ""},
        {withKnownHosts("https://{short}/dQw4w9WgXcQ"), ""},
    };
    for (const Case &c : cases) {
        ImportFixture f(existingSong(QString()));
        f.edit(c.pasted);
        EXPECT_EQ(f.chip(), QString::fromUtf8(c.chip)) << c.pasted.toStdString();
        EXPECT_EQ(f.state->form.title, QStringLiteral("Wagon Wheel"));
        EXPECT_EQ(f.state->form.artist, QStringLiteral("Old Crow"));
        // An empty chip text marks the rows where nothing may change.
        if (!*c.chip) {
            EXPECT_EQ(f.state->form.chordproBody, c.pasted) << "stays as pasted";
        }
    }
}

// A chord sheet as musicians paste it: its name on the first line, chords over the lyrics.
const QString kChordSheet = QStringLiteral("Harbor Lights - Maya Quill\n"
                                           "\n"
                                           "[Verse 1]\n"
                                           "G               C\n"
                                           "Lanterns on the water\n"
                                           "Am              F\n"
                                           "Guide the boats back home\n");

TEST(SongEditImport, APastedChordSheetLosesNoLineAndItsFirstLineNamesTheSong)
{
    // chartStart covers only the lines before the lyrics; the rest of the chart is the same in
    // every row and is added in the comparison.
    struct Case {
        const char *what;
        QString pasted;
        bool existing;
        bool autofill;
        const char *title;
        const char *artist;
        const char *chartStart;
    };
    // Without an artist the first line can't be told from ordinary text, so it stays in the chart
    // and the form's names stay empty.
    const QString titleOnly = QString(kChordSheet).remove(QStringLiteral(" - Maya Quill"));
    // The name line turns into two directives, and the blank line after it is kept. An existing
    // song gets these in its chart too, although its form keeps its own names.
    const char *named = "{title: Harbor Lights}\n{artist: Maya Quill}\n\n{start_of_verse: Verse 1}\n";
    const Case cases[] = {
        {"a paste into a new song", kChordSheet, false, false, "Harbor Lights", "Maya Quill", named},
        {"the clipboard autofill", kChordSheet, false, true, "Harbor Lights", "Maya Quill", named},
        {"an existing song keeps its names", kChordSheet, true, false, "Wagon Wheel", "Old Crow", named},
        {"a line naming no artist stays the chart's first", titleOnly, false, false, "", "",
         "Harbor Lights\n\n{start_of_verse: Verse 1}\n"},
    };
    for (const Case &c : cases) {
        ImportFixture f(c.existing ? std::optional<Song>(existingSong(QString())) : std::nullopt);
        // Both ways in must give the same chart and the same chip, so a converted sheet doesn't
        // say "Imported from clipboard".
        if (c.autofill)
            f.import.autofillFromClipboard(c.pasted, false);
        else
            f.edit(c.pasted);
        EXPECT_EQ(f.chip(), QStringLiteral("Converted from Ultimate Guitar")) << c.what;
        EXPECT_EQ(f.state->form.title, QString::fromUtf8(c.title)) << c.what;
        EXPECT_EQ(f.state->form.artist, QString::fromUtf8(c.artist)) << c.what;
        // Chords move to the column they stood over. C and F both stand at column 16, where
        // "water" and "back" begin. The verse is still open when the text runs out, so an end
        // directive is added.
        EXPECT_EQ(f.state->form.chordproBody,
                  QString::fromUtf8(c.chartStart) +
                      QStringLiteral("[G]Lanterns on the [C]water\n[Am]Guide the boats [F]back home\n{end_of_verse}\n"))
            << c.what;
    }
}

TEST(SongEditImport, TypingInAnExistingChartThatAlreadyReadsAsForeignConvertsNothing)
{
    const QString stored = QStringLiteral("[G]a [G]b [Am]c\n");
    ImportFixture f(existingSong(stored));
    // The field reports the whole chart after each edit, not just the new letters. That the stored
    // part reads as foreign must not be enough to convert it.
    f.edit(stored + QStringLiteral("{te"));
    EXPECT_EQ(f.state->form.chordproBody, stored + QStringLiteral("{te"));
    EXPECT_FALSE(f.state->status);
}

TEST(SongEditImport, AVideoLinkPastedIntoANewSongEmptiesTheChartAndFillsTheNamesOnceLookedUp)
{
    ImportFixture f;
    const QString link = withKnownHosts("https://{short}/dQw4w9WgXcQ");
    // The names come from splitting the title at the dash, "The Band" and "Song"; the author name
    // is not used when the title holds both.
    f.youtube.answers.insert(link, YoutubeOEmbedMetadata({.title = QStringLiteral("The Band - Song"), .authorName = QStringLiteral("TheBandVEVO")}));
    f.edit(link);
    EXPECT_EQ(f.chip(), QStringLiteral("YouTube video added to chart"));
    EXPECT_EQ(f.state->form.chordproBody, QString());
    EXPECT_EQ(f.state->form.youtubeUrl, link);
    EXPECT_FALSE(f.state->resolvingLink) << "the fake answers at once";
    EXPECT_EQ(f.state->form.title, QStringLiteral("Song"));
    EXPECT_EQ(f.state->form.artist, QStringLiteral("The Band"));

    // The link goes back to being chart text and leaves the link field.
    f.state->status->undo();
    EXPECT_FALSE(f.state->form.youtubeUrl);
    EXPECT_EQ(f.state->form.chordproBody, link);
}

TEST(SongEditImport, SavingWaitsWhileAPastedLinkIsLookedUp)
{
    ImportFixture f;
    Gate lookup;
    // Holds the lookup so that the state in between can be checked. The chip appears at once,
    // while resolvingLink stays set until the answer arrives.
    f.spotify.held = lookup;
    const QString link = withKnownHosts("https://{player}/track/4uLU6hMCjMI75M1A2tKUQC");
    f.spotify.answers.insert(link, SpotifyOEmbedMetadata({.title = QStringLiteral("Found Title")}));
    f.edit(link);
    EXPECT_EQ(f.chip(), QStringLiteral("Spotify track added to chart"));
    EXPECT_TRUE(f.state->resolvingLink);
    // Typed while the lookup is pending. The answer fills the empty title and must leave this
    // alone.
    f.state->form.artist = QStringLiteral("Typed Artist");
    lookup.release();
    EXPECT_FALSE(f.state->resolvingLink);
    EXPECT_EQ(f.state->form.title, QStringLiteral("Found Title"));
    EXPECT_EQ(f.state->form.artist, QStringLiteral("Typed Artist"));
    EXPECT_TRUE(f.state->showYoutubeSearchHint);
}

TEST(SongEditImport, AClipboardLinkFillsAnExistingSongsEmptyLinkOnceAndLeavesItsChart)
{
    ImportFixture f(existingSong(QStringLiteral("[G]Heading down south")));
    const QString link = withKnownHosts("https://{player}/track/4uLU6hMCjMI75M1A2tKUQC");
    // The spaces and line break around the link are dropped. The chart is not blank, but that
    // holds back only charts, not a link for an empty field.
    f.import.autofillFromClipboard(QStringLiteral("  ") + link + QStringLiteral("\n"), false);
    EXPECT_EQ(f.state->form.spotifyUrl, link);
    EXPECT_EQ(f.state->form.chordproBody, QStringLiteral("[G]Heading down south"));
    EXPECT_EQ(f.spotify.calls, 1);

    // Empties the field again so that nothing but the memory of the earlier text can stop a second
    // fill. That text had spaces around it and this one has none, so the comparison ignores them.
    f.state->form.spotifyUrl.reset();
    f.import.autofillFromClipboard(link, false);
    EXPECT_FALSE(f.state->form.spotifyUrl) << "the same text is applied once";
    EXPECT_EQ(f.spotify.calls, 1);
}

TEST(SongEditImport, AnAutofilledChartFillsEveryDetailAndItsUndoEmptiesEachAgain)
{
    ImportFixture f;
    // One directive for each detail of the form that is checked below, with two links not yet in
    // canonical form.
    f.import.autofillFromClipboard(withKnownHosts("{title: Ride}\n{artist: The Band}\n{key: G}\n{tempo: 96}\n"
                                                  "{x_youtube: https://www.{youtube}/watch?v=dQw4w9WgXcQ}\n"
                                                  "{x_spotify: spotify:track:4uLU6hMCjMI75M1A2tKUQC}\n"
                                                  "{x_audio: https://example.org/take.mp3}\n[G]Ride on"),
                                   false);
    ASSERT_EQ(f.chip(), QStringLiteral("Imported from clipboard"));
    const SongDetails filled = f.state->form;
    EXPECT_EQ(filled.title, QStringLiteral("Ride"));
    EXPECT_EQ(filled.artist, QStringLiteral("The Band"));
    EXPECT_EQ(filled.songKey, QStringLiteral("G"));
    EXPECT_EQ(filled.tempo, 96);
    // The link directives leave the chart once their values are in the form, while title, artist,
    // key and tempo stay in both places.
    EXPECT_EQ(filled.chordproBody, QStringLiteral("{title: Ride}\n{artist: The Band}\n{key: G}\n{tempo: 96}\n[G]Ride on\n"));
    EXPECT_EQ(filled.youtubeUrl, withKnownHosts("https://{short}/dQw4w9WgXcQ"));
    EXPECT_EQ(filled.spotifyUrl, withKnownHosts("https://{player}/track/4uLU6hMCjMI75M1A2tKUQC"));
    EXPECT_EQ(filled.audioUrl, QStringLiteral("https://example.org/take.mp3"));

    f.state->status->undo();
    // The optional fields go back to having no value, which differs from an empty string; title
    // and artist go back to empty text.
    const SongDetails undone = f.state->form;
    EXPECT_EQ(undone.title, QString());
    EXPECT_EQ(undone.artist, QString());
    EXPECT_EQ(undone.songKey, std::nullopt);
    EXPECT_EQ(undone.tempo, std::nullopt);
    EXPECT_EQ(undone.chordproBody, QString());
    EXPECT_EQ(undone.youtubeUrl, std::nullopt);
    EXPECT_EQ(undone.spotifyUrl, std::nullopt);
    EXPECT_EQ(undone.audioUrl, std::nullopt);
}

TEST(SongEditImport, TheAutofillLeavesTheChartAloneWhenItIsNotItsToFill)
{
    // The defaults describe a new song with a blank, unfocused chart and no file import running,
    // the state in which kChordProChart would be filled in. Each row departs from it in one way.
    struct Case {
        const char *why;
        QString clipboard;
        bool chartHasFocus = false;
        QString chart;
        bool existing = false;
        bool importing = false;
    };
    const Case cases[] = {
        {"the chart field has focus", kChordProChart, true},
        {"the chart is not blank", kChordProChart, false, QStringLiteral("typed")},
        {"plain text", QStringLiteral("some words\nmore words")},
        {"the chart view's own export", kClipboardExportMarker + u'\n' + kChordProChart},
        {"an existing song", kChordProChart, false, QString(), true},
        {"a file import runs", kChordProChart, false, QString(), false, true},
    };
    for (const Case &c : cases) {
        ImportFixture f(c.existing ? std::optional<Song>(existingSong(QString())) : std::nullopt);
        // Written straight into the state, so the import sees no edit and these values are simply
        // what it finds.
        f.state->form.chordproBody = c.chart;
        f.state->importingFile = c.importing;
        f.import.autofillFromClipboard(c.clipboard, c.chartHasFocus);
        EXPECT_EQ(f.state->form.chordproBody, c.chart) << c.why;
        EXPECT_FALSE(f.state->status) << c.why;
    }
    ImportFixture none;
    none.import.autofillFromClipboard(std::nullopt, false);
    // An empty clipboard must not even report a change.
    EXPECT_EQ(none.changes, 0);
}

TEST(SongEditImport, KeepingTheConvertedPdfEmptiesTheChartAndItsUndoBringsTheConversionBack)
{
    ImportFixture f;
    // The file has to be in the state before the import runs, since the keepAsPdf choice needs a
    // file to keep.
    f.state->convertedPdf = StagedFile{QByteArray("%PDF"), QStringLiteral("Ride On.pdf")};
    f.import.applyImport(kChordProChart);
    ASSERT_EQ(f.chip(), QStringLiteral("Converted from PDF"));
    ASSERT_TRUE(f.state->status->keepAsPdf);
    // The conversion names the song "Ride" and the file is called "Ride On.pdf". With the title
    // cleared, the one that appears next can only come from the file name.
    f.state->form.title.clear();

    f.state->status->keepAsPdf();
    EXPECT_EQ(f.chip(), QStringLiteral("Kept as PDF - stays on this device"));
    EXPECT_EQ(f.state->form.chordproBody, QString());
    EXPECT_EQ(f.state->form.title, QStringLiteral("Ride On"));
    ASSERT_TRUE(f.state->stagedPdf);

    // Undo steps back to the conversion rather than to an empty editor: its chip and chart return,
    // and the title is empty again, as it was just before the choice.
    f.state->status->undo();
    EXPECT_FALSE(f.state->stagedPdf);
    EXPECT_EQ(f.chip(), QStringLiteral("Converted from PDF"));
    EXPECT_EQ(f.state->form.title, QString());
    EXPECT_EQ(f.state->form.chordproBody, f.state->importedBody.body.value_or(QString()));
}

TEST(SongEditImport, TitleFromFileName)
{
    // Outer spaces go, and then only the part from the last dot on, so "Song.v2.txt" gives
    // "Song.v2". A dot at the very start is part of the name, so ".hidden" stays whole.
    const std::pair<const char *, const char *> cases[] = {
        {"Wagon Wheel.cho", "Wagon Wheel"}, {" Song.v2.txt ", "Song.v2"}, {".hidden", ".hidden"},
        {"no extension ", "no extension"}, {"trailing.", "trailing"},
    };
    for (const auto &[name, title] : cases)
        EXPECT_EQ(titleFromFileName(QString::fromUtf8(name)), QString::fromUtf8(title)) << name;
}

} // namespace
