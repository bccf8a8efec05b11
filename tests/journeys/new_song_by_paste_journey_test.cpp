#include "journeys/journey.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>

namespace {

const QString kTitle = QStringLiteral("Harbor Lights");

// A chart as a chord site shows it: the song's name, then chord lines over lyric lines in
// labelled sections, in G.
const QString kPastedChart = QStringLiteral("Harbor Lights - Maya Quill\n"
                                            "\n"
                                            "[Verse 1]\n"
                                            "G          C          G\n"
                                            "Lanterns on the water line\n"
                                            "Em         C          D\n"
                                            "Calling every sailor home\n"
                                            "\n"
                                            "[Chorus]\n"
                                            "C            G\n"
                                            "Harbor lights, harbor lights\n"
                                            "Am          D          G\n"
                                            "Bring me back before the dawn\n"
                                            "\n"
                                            "[Verse 2]\n"
                                            "G            C\n"
                                            "Salt is in the evening air\n");
const QStringList kLyrics = {QStringLiteral("Lanterns on the water line"), QStringLiteral("Calling every sailor home"),
                             QStringLiteral("Harbor lights, harbor lights"), QStringLiteral("Bring me back before the dawn"),
                             QStringLiteral("Salt is in the evening air")};
const QStringList kSections = {QStringLiteral("Verse 1"), QStringLiteral("Chorus"), QStringLiteral("Verse 2")};
// The pasted chords, in order, a whole tone up.
const QStringList kChordsATone = {QStringLiteral("A"), QStringLiteral("D"), QStringLiteral("A"), QStringLiteral("F#m"), QStringLiteral("D"),
                                  QStringLiteral("E"), QStringLiteral("D"), QStringLiteral("A"), QStringLiteral("Bm"),  QStringLiteral("E"),
                                  QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("D")};

// What a ChordPro chart says, as a reader takes it in: its lyric lines without their chords,
// its chords in order and its section labels.
struct ChartReading {
    QStringList lyrics;
    QStringList chords;
    QStringList sections;
};

ChartReading readChart(const QString &chart)
{
    static const QRegularExpression chord(QStringLiteral("\\[([^\\]]*)\\]"));
    static const QRegularExpression section(QStringLiteral("^\\{start_of_\\w+:\\s*(.*)\\}$"));
    ChartReading reading;
    for (const QString &line : chart.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (const QRegularExpressionMatch label = section.match(trimmed); label.hasMatch())
            reading.sections << label.captured(1).trimmed();
        if (trimmed.startsWith(QLatin1Char('{')))
            continue;
        for (const QRegularExpressionMatch &match : chord.globalMatch(trimmed))
            reading.chords << match.captured(1);
        const QString lyric = QString(trimmed).remove(chord).simplified();
        if (!lyric.isEmpty())
            reading.lyrics << lyric;
    }
    return reading;
}

} // namespace

// A musician copies a chord sheet from a web page, makes a new song and pastes it: the song takes
// its title and artist from the sheet's first line. She finds it by typing its title, plays it a
// tone higher and saves that; when she opens it again, the chart is in A and every line she
// pasted is there.
TEST_F(Journey, APastedChordSheetBecomesASongThatKeepsItsTransposition)
{
    openLibraryWithoutTour();
    QGuiApplication::clipboard()->clear();
    app.press(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(reaches(QStringLiteral("songEditScreen")));
    QGuiApplication::clipboard()->setText(kPastedChart);
    app.click(app.shown(QStringLiteral("chartField")));
    app.press(Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(app.waitFor([&] { return textOf(QStringLiteral("titleField")) == kTitle; }))
        << "the title field shows " << textOf(QStringLiteral("titleField")).toStdString();
    EXPECT_EQ(textOf(QStringLiteral("artistField")), QStringLiteral("Maya Quill"));
    const ChartReading pasted = readChart(textOf(QStringLiteral("chartField")));
    EXPECT_EQ(pasted.lyrics, kLyrics);
    EXPECT_EQ(pasted.sections, kSections);
    app.press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(reaches(QStringLiteral("home")));

    app.type(QStringLiteral("harbor"));
    ASSERT_TRUE(app.waitFor([&] { return app.textsIn(app.shown(QStringLiteral("songsGrid"))).contains(kTitle); }));
    EXPECT_FALSE(app.textsIn(app.shown(QStringLiteral("songsGrid"))).contains(QStringLiteral("ChordPro 1 · Chords & Lyrics")))
        << "the search leaves only her song";
    app.click(app.shownText(kTitle));
    ASSERT_TRUE(reaches(QStringLiteral("chartViewScreen")));
    app.press(Qt::Key_Equal, Qt::ShiftModifier);
    app.press(Qt::Key_Equal, Qt::ShiftModifier);
    app.press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(app.waitFor([&] { return textOf(QStringLiteral("saveTransposeCapo")) == QStringLiteral("Transpose/capo saved"); }))
        << "the save button says " << textOf(QStringLiteral("saveTransposeCapo")).toStdString();
    app.press(Qt::Key_Escape);
    ASSERT_TRUE(reaches(QStringLiteral("home")));

    ASSERT_TRUE(app.waitFor([&] { return app.shownText(kTitle) != nullptr; }));
    app.click(app.shownText(kTitle));
    ASSERT_TRUE(reaches(QStringLiteral("chartViewScreen")));
    app.press(Qt::Key_E);
    ASSERT_TRUE(reaches(QStringLiteral("songEditScreen")));
    const ChartReading saved = readChart(textOf(QStringLiteral("chartField")));
    EXPECT_EQ(saved.chords, kChordsATone);
    EXPECT_EQ(saved.lyrics, kLyrics);
    EXPECT_EQ(saved.sections, kSections);
    EXPECT_EQ(textOf(QStringLiteral("titleField")), kTitle);
    EXPECT_EQ(textOf(QStringLiteral("artistField")), QStringLiteral("Maya Quill"));
}
