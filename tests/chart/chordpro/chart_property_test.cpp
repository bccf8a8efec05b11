#include "chart/chordpro/chord_pro_parser.h"
#include "chart/chordpro/lyric_line.h"
#include "chart/chords/pitch_class.h"
#include "support/qt_printers.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <random>

namespace {

// Generated charts in the shapes that charts from other tools and text files have: known and
// foreign directives (with arguments and colons), attribute section starts, tab sections,
// chord lines indented with tabs, staff lines without bars, bracket chord lines above chorded
// lines, lone tokens such as "[ Coda]", "#" lines, and "\n", "\r\n" and "\r\r\n" endings mixed.
class ChartGenerator {
public:
    explicit ChartGenerator(unsigned seed) : random_(seed) {}

    struct Chart {
        QString text;
        // Directive lines the system does not read, as written, in order.
        QStringList foreignDirectives;
        // The lyric words of the chart, in order.
        QStringList words;
    };

    Chart next()
    {
        static const char *known[] = {"{title: Night Drive}", "{t:Night Drive}", "{key: G}", "{KEY: Bb}", "{c: softly}",
                                      "{soc}", "{eoc}", "{sov: Verse 1}", "{eov}", "{sot}", "{eot}", "{np}",
                                      "{meta: artist Some One}", "{capo:2}", "{start_of_bridge}", "{end_of_bridge}"};
        static const char *foreign[] = {"{define Bes base-fret 1 frets x 1 3 3 3 1}",
                                        "{chord B}",
                                        "{image src=\"https://example.com/cover.png\" width=200}",
                                        "{x_custom label=\"Full Band\"}",
                                        "{Title My Song}",
                                        "{X_Custom: A: B}",
                                        "  {textfont: Courier}",
                                        "{Define: C7 base-fret 1 frets x 3 2 3 1 0}"};
        static const char *starts[] = {"{start_of_verse label=\"Verse 1\"}", "{start_of_chorus: label=\"Refrain\"}",
                                       "{start_of_grid 4x3}", "{start_of_tab label=\"Intro riff\"}",
                                       "{sov shape=\"x\" label=\"Verse: 2\"}"};
        static const char *chords[] = {"G", "Am7", "C/E", "F#m", "Bb", "Dsus4", "N.C.", " Am ", "A♭", "x", "Eb/G", ""};
        static const char *words[] = {"la", "hello", "world", "oh", "night", "é", "–", "(x)", "don't", "😀"};
        static const char *staves[] = {"E-----1-----3---", "e|---0---3---|", "B-----1-----", "G|--2--|"};
        static const char *endings[] = {"\n", "\r\n", "\r\r\n"};

        Chart chart;
        const int lines = pick(40);
        for (int i = 0; i < lines; ++i) {
            QString line;
            switch (pick(9)) {
            case 0:
            case 1: {
                // A lyric line, with chords or without.
                line = QString(pick(3), u' ');
                const int count = 1 + pick(6);
                for (int k = 0; k < count; ++k) {
                    if (pick(2))
                        line += u'[' + QString::fromUtf8(chords[pick(std::size(chords))]) + u']';
                    const QString word = QString::fromUtf8(words[pick(std::size(words))]);
                    line += word + u' ';
                    chart.words.append(word);
                }
                break;
            }
            case 2: line = QString::fromUtf8(known[pick(std::size(known))]); break;
            case 3:
                line = QString::fromUtf8(foreign[pick(std::size(foreign))]);
                chart.foreignDirectives.append(line);
                break;
            case 4: line = QString::fromUtf8(starts[pick(std::size(starts))]); break;
            case 5:
                // A chord line indented with tabs, as copied from a text file.
                line = QStringLiteral("\tCm\t\tG7  Ab");
                chart.words << QStringLiteral("Cm") << QStringLiteral("G7") << QStringLiteral("Ab");
                break;
            case 6:
                line = QString::fromUtf8(staves[pick(std::size(staves))]);
                chart.words.append(line);
                break;
            case 7:
                // A bracket chord line, or a lone token that is no chord shape.
                line = pick(2) ? QStringLiteral("[Am] [C] [G] [F]") : QStringLiteral("  [ Coda]");
                break;
            default: line = pick(2) ? QStringLiteral("# arrangement") : QString(pick(3), u' ');
            }
            chart.text += line + QString::fromLatin1(endings[pick(std::size(endings))]);
        }
        return chart;
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    std::mt19937 random_;
};

// The lines of the text with "\r\n" endings read as "\n", and the final empty piece dropped.
QStringList textLines(const QString &text)
{
    QStringList lines = text.split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Every word of the text outside chord brackets, in order.
QStringList wordsWithoutChords(const QString &text)
{
    static const QRegularExpression chord(QStringLiteral("\\[[^\\]\\n]*\\]"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return QString(text).replace(chord, QStringLiteral(" ")).split(blanks, Qt::SkipEmptyParts);
}

// Each of `wanted` occurs in `in`, in order.
bool occursInOrder(const QStringList &wanted, const QStringList &in)
{
    qsizetype at = 0;
    for (const QString &item : wanted) {
        while (at < in.size() && in[at] != item)
            ++at;
        if (at == in.size())
            return false;
        ++at;
    }
    return true;
}

// The pitch classes of every chord root and bass, in order; -1 for a chord without a root.
std::vector<int> chordPitchClasses(const ChordProSong &song)
{
    std::vector<int> classes;
    for (const auto &section : song.sections()) {
        for (const Line *line : section->lines()) {
            const auto *lyric = dynamic_cast<const LyricLine *>(line);
            if (!lyric)
                continue;
            for (const ChordSegment &segment : lyric->segments()) {
                if (!segment.chord())
                    continue;
                const Chord &chord = *segment.chord();
                classes.push_back(chord.root() ? pitchClassOf(*chord.root()).value_or(-2) : -1);
                classes.push_back(chord.bass() ? pitchClassOf(*chord.bass()).value_or(-2) : -1);
            }
        }
    }
    return classes;
}

} // namespace

TEST(ChartProperty, WritingIsStableAndKeepsWordsForeignDirectivesAndPitches)
{
    ChartGenerator generator(20260117);
    for (int round = 0; round < 500; ++round) {
        const ChartGenerator::Chart chart = generator.next();
        ChordProSong song;
        ASSERT_NO_THROW(song = parseChordPro(chart.text));
        const QString written = song.toChordPro();
        const std::string context = "chart:\n" + chart.text.toStdString() + "\n=>\n" + written.toStdString();

        ASSERT_EQ(parseChordPro(written).toChordPro(), written) << context;
        ASSERT_TRUE(occursInOrder(chart.foreignDirectives, textLines(written))) << context;
        ASSERT_TRUE(occursInOrder(chart.words, wordsWithoutChords(written))) << context;

        const int steps = 1 + round % 11;
        const ChordProSong moved = song.transpose(steps);
        ASSERT_EQ(parseChordPro(moved.toChordPro()).toChordPro(), moved.toChordPro()) << context;
        ASSERT_TRUE(occursInOrder(chart.foreignDirectives, textLines(moved.toChordPro()))) << context;
        ASSERT_EQ(chordPitchClasses(moved.transpose(-steps)), chordPitchClasses(song)) << context;
    }
}
