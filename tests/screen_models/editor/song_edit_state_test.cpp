/*
 * Checks the song editor's state object and the pills computed from it, with no page or database
 * behind them. A test fills the form of a SongEditState, asks the state for its derived() values
 * and hands both to editorPills. Derived values and pills are results of the moment, so they are
 * computed again after each change to the state. The other tests settle what counts as an unsaved
 * change, what a form snapshot puts back, and how the chart text and its import record move
 * together.
 */
#include "screen_models/editor/song_edit_pills.h"
#include "screen_models/editor/song_edit_state.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// What the editor's commands show as their keys.
const EditorPillKeys kPillKeys{.key = QStringLiteral("Ctrl+K"),
                               .tempo = QStringLiteral("Ctrl+M"),
                               .tags = QStringLiteral("Ctrl+G"),
                               .youtube = QStringLiteral("Ctrl+U"),
                               .spotify = QStringLiteral("Ctrl+S"),
                               .audioUrl = QStringLiteral("Ctrl+D"),
                               .attachAudio = QStringLiteral("Ctrl+T")};

// Key and tempo are fields of their own here, so a test can give them without a directive in the
// chart; left out, both stay empty. Spotify is the only link filled, and the pill test relies on
// that to see one linked and one unlinked pill side by side.
Song storedSong(const QString &chart, std::optional<QString> key = std::nullopt, std::optional<qint64> tempo = std::nullopt)
{
    Song::Fields fields;
    fields.id = QStringLiteral("song-1");
    fields.bandId = QStringLiteral("band-1");
    fields.details.title = QStringLiteral("Wagon Wheel");
    fields.details.artist = QStringLiteral("Old Crow");
    fields.details.songKey = std::move(key);
    fields.details.tempo = tempo;
    fields.details.tags = {QStringLiteral("folk"), QStringLiteral("opener")};
    fields.details.chordproBody = chart;
    fields.details.spotifyUrl = QStringLiteral("https://open.spotify.com/track/abc");
    return Song(std::move(fields));
}

// One row of chart and form fields with the texts expected from them. The two warning columns are
// flags and not texts: an empty string expects no warning, anything else, such as "yes", expects
// the fixed warning of that pill.
struct DerivedCase {
    const char *chart;
    std::optional<QString> songKey;
    std::optional<qint64> tempo;
    const char *keyPill;
    const char *keyWarning;
    const char *tempoPill;
    const char *tempoWarning;
    const char *time;
};

TEST(SongEditDerived, DirectivesWinOverTheSongsFieldsAndThePillsSayWhatIsOdd)
{
    const QString keyWarning = QStringLiteral("Doesn't look like a standard key, but you can save it anyway");
    const QString tempoWarning = QStringLiteral("Doesn't look like a valid tempo, but you can save it anyway");
    // The fifth row has a tempo of 120 in its field but "fast" in its chart: the pill shows the
    // bare word without "bpm" and warns, so a directive wins even when it is no number. In the
    // last row H still shows as "Key H", with a warning, and the empty time directive gives an
    // empty time signature, where a chart without one gives 4/4.
    const DerivedCase cases[] = {
        {"", std::nullopt, std::nullopt, "Key", "", "Tempo", "", "4/4"},
        // Without directives the song's own key and tempo show.
        {"[G]Hello", QStringLiteral("G"), 96, "Key G", "", "96 bpm", "", "4/4"},
        // An empty directive means none, even over a stored key.
        {"{key:}\n{tempo: }", QStringLiteral("G"), 96, "Key", "", "Tempo", "", "4/4"},
        // The last directive line counts.
        {"{key: C}\n{key: Bb}\n{time: 6/8}", QStringLiteral("G"), std::nullopt, "Key Bb", "", "Tempo", "", "6/8"},
        {"{tempo: fast}", std::nullopt, 120, "Key", "", "fast", "yes", "4/4"},
        {"{key: H}\n{tempo: 132}\n{time:}", std::nullopt, std::nullopt, "Key H", "yes", "132 bpm", "", ""},
    };
    for (const DerivedCase &row : cases) {
        SCOPED_TRACE(row.chart);
        // Without a song the form starts with no key and no tempo, so the row's own values are the
        // only ones besides the chart's directives.
        SongEditState state{std::nullopt};
        state.form.chordproBody = QString::fromUtf8(row.chart);
        state.form.songKey = row.songKey;
        state.form.tempo = row.tempo;
        const SongEditDerived derived = state.derived();
        const EditorPills pills = editorPills(state, derived, kPillKeys);
        EXPECT_EQ(pills.key.label, QString::fromUtf8(row.keyPill));
        // Looks at the first character of the column, which is the terminating zero for an empty
        // string. The column must therefore never be a null pointer.
        EXPECT_EQ(pills.key.warning, *row.keyWarning ? keyWarning : QString());
        EXPECT_EQ(pills.tempo.label, QString::fromUtf8(row.tempoPill));
        EXPECT_EQ(pills.tempo.warning, *row.tempoWarning ? tempoWarning : QString());
        EXPECT_EQ(derived.timeSignature, QString::fromUtf8(row.time));
    }
}

TEST(SongEditDerived, TagsAreSplitTrimmedAndCountedOnThePill)
{
    // Pieces that are blank after trimming are dropped. Case is kept and duplicates are not merged
    // across it, so "Rock" and "rock" stay two tags.
    EXPECT_EQ(parseEditorTags(QStringLiteral(", ,a, ,b")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(parseEditorTags(QStringLiteral(" Rock ,rock,, ")), (QStringList{QStringLiteral("Rock"), QStringLiteral("rock")}));

    SongEditState state{std::nullopt};
    // The second row holds a comma between blanks: it counts no tags and keeps the plain label,
    // yet its trimmed text is one character long, so the pill is still emphasised.
    const std::pair<const char *, const char *> labels[] = {{"", "Tags"}, {" , ", "Tags"}, {"jazz", "1 tag"}, {", ,a, ,b", "2 tags"}};
    for (const auto &[text, label] : labels) {
        state.setTagsText(QString::fromUtf8(text));
        const EditorPill pill = editorPills(state, state.derived(), kPillKeys).tags;
        EXPECT_EQ(pill.label, QString::fromUtf8(label)) << text;
        // A blank text offers the editor with its keys; any text is the tooltip itself.
        EXPECT_EQ(pill.emphasised, QString::fromUtf8(text).trimmed().size() > 0) << text;
        EXPECT_EQ(pill.keys.isEmpty(), pill.emphasised) << text;
    }
}

TEST(SongEditState, OpensWithTheSongsValuesAndTellsUnsavedChanges)
{
    SongEditState state{storedSong(QStringLiteral("[G]Rock me"), QStringLiteral("G"), 120)};
    // The stored list is joined with a comma and a blank. This exact text is the starting point
    // for the later comparisons of the tags.
    EXPECT_EQ(state.tagsText(), QStringLiteral("folk, opener"));
    EXPECT_FALSE(state.chartWasEmpty);
    // A song that exists opens with its PDF chart marked as not loaded. The new song at the end of
    // this test opens with it marked as loaded.
    EXPECT_FALSE(state.pdfChartLoaded);
    EXPECT_FALSE(state.isDirty());

    // Retyping the initial text leaves nothing unsaved; texts compare exactly.
    state.form.chordproBody = QStringLiteral("[G]Rock me mama");
    EXPECT_TRUE(state.isDirty());
    state.form.chordproBody = QStringLiteral("[G]Rock me");
    EXPECT_FALSE(state.isDirty());
    state.form.title = QStringLiteral("Wagon Wheel ");
    EXPECT_TRUE(state.isDirty());
    state.form.title = QStringLiteral("Wagon Wheel");
    // The tags compare as typed, though both texts read as the same tags.
    state.setTagsText(QStringLiteral("folk,opener"));
    EXPECT_EQ(state.form.tags, state.initialForm.tags);
    EXPECT_TRUE(state.isDirty());
    state.setTagsText(QStringLiteral("folk, opener"));
    EXPECT_FALSE(state.isDirty());

    // Key, tempo and the local audio file are not compared.
    state.form.songKey = QStringLiteral("A");
    state.form.tempo = 90;
    state.localAudio = LocalAudioRef(QStringLiteral("/music/take.mp3"), QStringLiteral("take.mp3"));
    EXPECT_FALSE(state.isDirty());

    // Each change is made alone on a freshly opened song, so that one which isn't noticed can't
    // hide behind another. Staged files and the removal flags lie outside the form but count as
    // unsaved all the same. Resetting the Spotify link is a change only because the stored song
    // has one.
    const std::function<void(SongEditState &)> changes[] = {
        [](SongEditState &s) { s.form.spotifyUrl.reset(); },
        [](SongEditState &s) { s.form.audioUrl = QStringLiteral("https://example.com/a.mp3"); },
        [](SongEditState &s) { s.setTagsText(QStringLiteral("folk")); },
        [](SongEditState &s) {
            s.stagedPdf = StagedFile{"%PDF", QStringLiteral("chart.pdf")};
        },
        [](SongEditState &s) { s.pdfChartRemoved = true; },
        [](SongEditState &s) {
            s.stagedArtwork = StagedFile{"jpg", QStringLiteral("cover.jpg")};
        },
        [](SongEditState &s) { s.songArtRemoved = true; },
    };
    for (const auto &change : changes) {
        SongEditState changed{storedSong(QStringLiteral("[G]Rock me"))};
        change(changed);
        EXPECT_TRUE(changed.isDirty());
    }

    SongEditState fresh{std::nullopt};
    EXPECT_TRUE(fresh.chartWasEmpty);
    EXPECT_TRUE(fresh.pdfChartLoaded);
    EXPECT_TRUE(fresh.songArtLoaded);
    EXPECT_FALSE(fresh.isDirty());
}

TEST(SongEditState, SnapshotPutsTheFormBackWholeOnlyWhenItChanged)
{
    SongEditState state{std::nullopt};
    state.form.title = QStringLiteral("Before");
    state.importedBody = {QStringLiteral("[C]body"), QStringLiteral("raw"), true};
    // The snapshot holds its own copy of the values, so the edits below don't reach it.
    const SongFormSnapshot snapshot = state.formSnapshot();

    // Only the record changed: nothing to restore, the record stays as it is now.
    state.importedBody = {};
    // The result tells whether something was put back. The import record has no say in that
    // decision, but it returns together with the form once a compared field differs, as the second
    // half shows.
    EXPECT_FALSE(state.restoreFormIfChanged(snapshot));
    EXPECT_EQ(state.importedBody, ImportedBody{});

    state.form.title = QStringLiteral("Imported");
    state.form.chordproBody = QStringLiteral("{title: Imported}");
    state.form.songKey = QStringLiteral("E");
    state.form.tempo = 140;
    // This flag belongs to the snapshot too: it was true when the snapshot was taken and has to be
    // true again after restoring.
    state.chartWasEmpty = false;
    state.form.spotifyUrl = QStringLiteral("https://open.spotify.com/track/x");
    EXPECT_TRUE(state.restoreFormIfChanged(snapshot));
    EXPECT_EQ(state.form.title, QStringLiteral("Before"));
    EXPECT_EQ(state.form.chordproBody, QString());
    EXPECT_EQ(state.form.songKey, std::nullopt);
    EXPECT_EQ(state.form.tempo, std::nullopt);
    EXPECT_EQ(state.importedBody, snapshot.importedBody);
    EXPECT_TRUE(state.chartWasEmpty);
    // Links are neither compared nor restored.
    EXPECT_EQ(state.form.spotifyUrl, QStringLiteral("https://open.spotify.com/track/x"));
}

TEST(SongEditState, ReplacingTheChartForgetsTheImportedBodyButKeepsItsRawText)
{
    SongEditState state{std::nullopt};
    state.importedBody = {QStringLiteral("[C]body"), QStringLiteral("raw"), true};
    state.setChartBody(QStringLiteral("{key:A}\n[C]body"));
    EXPECT_EQ(state.form.chordproBody, QStringLiteral("{key:A}\n[C]body"));
    // Only the raw text survives: {"[C]body", "raw", true} becomes {nullopt, "raw", false}, even
    // though the new chart still contains the imported body.
    EXPECT_EQ(state.importedBody, (ImportedBody{std::nullopt, QStringLiteral("raw"), false}));

    const ImportedBody record{QStringLiteral("[D]x"), QStringLiteral("clip"), true};
    // Unlike setChartBody, this takes the record along with the text and stores it whole, so an
    // earlier chart can come back together with what was known about its import.
    state.restoreChartBody(QStringLiteral("[D]x"), record);
    EXPECT_EQ(state.importedBody, record);
}

TEST(SongEditPills, LinksAttachmentsAndTitleFollowTheState)
{
    SongEditState state{storedSong(QString())};
    EditorPills pills = editorPills(state, state.derived(), kPillKeys);
    // A filled link is its own tooltip and shows no keys, and both flags are set. The empty link
    // below invites editing, shows its keys and leaves the remaining members at their defaults.
    EXPECT_EQ(pills.spotify, (EditorPill{QStringLiteral("Spotify"), QStringLiteral("https://open.spotify.com/track/abc"), QString(), QString(), true, true}));
    EXPECT_EQ(pills.youtube, (EditorPill{QStringLiteral("YouTube"), QStringLiteral("Edit YouTube link"), QStringLiteral("Ctrl+U")}));
    // The attachment pills wait for their rows.
    EXPECT_FALSE(pills.localAudio);
    EXPECT_FALSE(pills.pdfChart);

    // Once marked as loaded, both pills exist: the audio pill offers to attach a file as there is
    // none, and the PDF pill carries the stored file's name.
    state.localAudioLoaded = true;
    state.pdfChartLoaded = true;
    state.pdfChart = PdfChartRef(QStringLiteral("stored.pdf"), 10, QDateTime());
    pills = editorPills(state, state.derived(), kPillKeys);
    EXPECT_EQ(pills.localAudio->label, QStringLiteral("Attach audio"));
    EXPECT_EQ(pills.pdfChart->label, QStringLiteral("stored.pdf"));
    EXPECT_EQ(pills.pdfChart->tooltip, QStringLiteral("Replace the PDF chart"));

    // The label follows an order: a staged file's name comes first, even while the removal flag is
    // still set, then the plain "PDF chart" if the stored one is removed, then the stored name.
    state.pdfChartRemoved = true;
    EXPECT_EQ(editorPills(state, state.derived(), kPillKeys).pdfChart->label, QStringLiteral("PDF chart"));
    state.stagedPdf = StagedFile{"%PDF", QStringLiteral("new.pdf")};
    EXPECT_EQ(editorPills(state, state.derived(), kPillKeys).pdfChart->label, QStringLiteral("new.pdf"));

    // A new song never offers the local audio file.
    SongEditState fresh{std::nullopt};
    fresh.localAudioLoaded = true;
    EXPECT_FALSE(editorPills(fresh, fresh.derived(), kPillKeys).localAudio);

    // An untitled new song reads "New Song", while an existing one whose title is only white space
    // reads "Edit Song". A line break within a title turns into a blank, which keeps the heading
    // on one line.
    EXPECT_EQ(songEditTitle(fresh), QStringLiteral("New Song"));
    EXPECT_EQ(songEditTitle(state), QStringLiteral("Wagon Wheel"));
    state.form.title = QStringLiteral(" \t");
    EXPECT_EQ(songEditTitle(state), QStringLiteral("Edit Song"));
    state.form.title = QStringLiteral("Two\nlines");
    EXPECT_EQ(songEditTitle(state), QStringLiteral("Two lines"));
}

} // namespace
