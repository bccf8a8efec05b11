#include "fakes/fake_metadata_services.h"
#include "fakes/virtual_clock.h"
#include "screen_models/editor/chart_completion.h"
#include "screen_models/editor/song_edit_import.h"
#include "screen_models/editor/song_edit_pills.h"
#include "screen_models/editor/song_edit_state.h"
#include "screens/editor/chart_field.h"

#include <QApplication>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype kChartChars = 10'000;

// A realistic chart of 10,000 characters: directives, sections with chords over most lines,
// comments, a section label and, unless left out, a tab block, repeated.
QString tenThousandCharChart(bool withTabBlock = true)
{
    const QString header = QStringLiteral("{title: Long Road}\n{artist: The Loose Cables}\n{key: G}\n{tempo: 96}\n\n");
    const QString block = QStringLiteral(
        "{start_of_verse: Verse}\n"
        "[G]Heading down south to the [D]land of the pines\n"
        "I'm [Em]thumbing my way into [C]North Caroline\n"
        "[G]Staring up the road and [D]pray to God I see [C]headlights\n"
        "{end_of_verse}\n"
        "{c: Drums in}\n"
        "[Chorus]\n"
        "{soc}\n"
        "So [G]rock me mama like a [D]wagon wheel [Am7/G]\n"
        "[Em]Rock me mama any[C]way you feel\n"
        "{eoc}\n");
    const QString tabBlock = QStringLiteral(
        "{sot: Riff}\n"
        "e|--3--2--0--|\n"
        "B|--0--3--1--|\n"
        "{eot}\n\n");
    QString chart = header;
    while (chart.size() < kChartChars)
        chart += withTabBlock ? block + tabBlock : block + u'\n';
    return chart.left(kChartChars);
}

// Formats that differ from the plain text, as the page's do: empty ones would change no layout.
ChartHighlightFormats highlightFormats()
{
    ChartHighlightFormats formats;
    formats.section.setFontWeight(QFont::Bold);
    formats.chord.setFontWeight(QFont::Bold);
    formats.comment.setForeground(Qt::darkGreen);
    formats.otherDirective.setForeground(Qt::gray);
    return formats;
}

// The chart field shown at the page's size, holding the chart, with the caret at a position.
struct ShownChartField {
    QWidget window;
    ChartField *field = new ChartField(highlightFormats(), &window);

    ShownChartField(const QString &chart, qsizetype caret)
    {
        window.resize(1100, 760);
        field->resize(1000, 700);
        field->setInitialText(chart);
        window.show();
        QApplication::processEvents();
        field->setFocus();
        QTextCursor cursor = field->textCursor();
        cursor.setPosition(int(caret));
        field->setTextCursor(cursor);
    }
};

// The chart put into the field as the page opens it: every line styled and laid out.
void BM_HighlightChartInFull(benchmark::State &state)
{
    const QString chart = tenThousandCharChart();
    ShownChartField shown(QString(), 0);
    for (auto _ : state)
        shown.field->setInitialText(chart);
}
BENCHMARK(BM_HighlightChartInFull)->Unit(benchmark::kMillisecond);

// A tab block opened and closed again on the first line of a chart without one: each key
// restyles every later line.
void BM_TabBlockStartTypedAtTheTop(benchmark::State &state)
{
    const QString start = QStringLiteral("{sot");
    ShownChartField shown(start + u'\n' + tenThousandCharChart(false), start.size());
    int i = 0;
    for (auto _ : state) {
        if ((i++ % 2) == 0)
            QTest::keyClick(shown.field, '}');
        else
            QTest::keyClick(shown.field, Qt::Key_Backspace);
    }
}
BENCHMARK(BM_TabBlockStartTypedAtTheTop)->Unit(benchmark::kMillisecond);

// An open chord list over the chart's chords; each iteration is one typed character.
void BM_RefilterOpenChordList(benchmark::State &state)
{
    VirtualClock clock;
    ChartCompletion completion(clock);
    const QString chart = tenThousandCharChart() + u'\n';
    completion.reset({chart, chart.size(), chart.size()}, true);
    const QString opened = chart + u'[';
    completion.valueChanged({opened, opened.size(), opened.size()});
    const QString typed[] = {opened + u'A', opened + QStringLiteral("Am")};
    int i = 0;
    for (auto _ : state) {
        const QString &text = typed[i++ % 2];
        completion.valueChanged({text, text.size(), text.size()});
        if (!completion.isListOpen())
            state.SkipWithError("the list closed");
    }
}
BENCHMARK(BM_RefilterOpenChordList)->Unit(benchmark::kMicrosecond);

// One key typed in the chart field: the edit, its re-highlighting, then what the page works out
// on every change (derived key, tempo and time, the pill texts, the dirty test).
void BM_KeystrokeInChart(benchmark::State &state)
{
    const QString chart = tenThousandCharChart();
    ShownChartField shown(chart, chart.size() / 2);
    ChartField *field = shown.field;
    SongEditState editor{std::nullopt};
    editor.form.chordproBody = chart;
    int i = 0;
    for (auto _ : state) {
        // Typing and deleting in turn keeps the chart at its size.
        QTest::keyClick(field, (i++ % 2) == 0 ? Qt::Key_A : Qt::Key_Backspace);
        editor.form.chordproBody = field->chartText();
        benchmark::DoNotOptimize(editorPills(editor, editor.derived(), {}));
        benchmark::DoNotOptimize(editor.isDirty());
    }
}
BENCHMARK(BM_KeystrokeInChart)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One user edit of a 10,000-character chart as the import machinery examines it: the
// repeated-paste test, the search for a chart pasted over an auto-filled one, and format
// detection of the text before and after the edit (an existing song's chart).
void BM_HandleChartChanged(benchmark::State &state)
{
    const bool autofilled = state.range(0) != 0;
    const QString chart = tenThousandCharChart();
    FakeSpotifyMetadataService spotify;
    FakeYoutubeMetadataService youtube;
    Song::Fields fields;
    fields.id = QStringLiteral("song-1");
    fields.bandId = QStringLiteral("band-1");
    fields.details.title = QStringLiteral("Long Road");
    fields.details.chordproBody = chart;
    auto editor = std::make_shared<SongEditState>(autofilled ? std::nullopt : std::optional<Song>(Song(fields)));
    SongEditImport import(editor, {spotify, youtube, [] {}});
    if (autofilled)
        import.autofillFromClipboard(chart, false);
    const ImportedBody record = editor->importedBody;
    const QString body = editor->form.chordproBody;
    const int middle = int(body.size() / 2);
    const QString edits[] = {body.left(middle) + u'a' + body.mid(middle), body};
    int i = 0;
    for (auto _ : state) {
        const int at = i % 2;
        // The auto-filled body stays recorded, so every edit is examined against it.
        editor->importedBody = record;
        import.handleChartChanged(edits[at], middle + (at == 0 ? 1 : 0));
        ++i;
    }
}
BENCHMARK(BM_HandleChartChanged)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
