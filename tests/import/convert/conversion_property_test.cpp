/*
 * Feeds 500 generated charts through format detection and the chord-over-lyrics conversion, and
 * checks that neither throws and that the lyric lines survive in their order. The generator
 * returns a chart's text and notes the lyric lines it put in. The test strips bracketed chords
 * from the output lines and looks for those lyrics with an index that moves forward, so a lyric
 * that is lost, altered or out of order ends the test.
 */
#include "import/convert/chord_over_lyrics_converter.h"
#include "import/convert/format_detection.h"

#include "support/qt_printers.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <random>

namespace {

// Generated chord-over-lyrics charts: chord lines, lyric lines, labels, blank lines, tab
// staves, directives and mixed line endings. The lyric lines are remembered.
class ChartGenerator {
public:
    // The engine's numbers follow from the seed, but how the distribution maps them is up to the
    // standard library, so another library may build other charts from the same seed.
    explicit ChartGenerator(unsigned seed) : random_(seed) {}

    // Appends to the list without clearing it, so the caller passes a fresh one per chart. A chart
    // has 0 to 39 lines.
    QString next(QStringList &lyrics)
    {
        static const char *chords[] = {"G", "Am7", "C/E", "F#m", "Bb", "Dsus4", "N.C.", "[E]", "Cmaj7", "Eb/G"};
        static const char *words[] = {"la", "hello", "world", "oh", "the", "night", "is", "young", "(x)", "[x", "é", "–"};
        static const char *labels[] = {"[Verse 1]", "[Chorus]", "[Bridge]", "[Pre-Chorus]", "[Intro]", "[Solo]"};
        static const char *others[] = {"{title: T}", "{c: loud}", "e|---0---3---|", "B|---1---|", "{sot}", "{eot}", "#"};
        QString text;
        const int lines = pick(40);
        // One ending serves the whole chart: CRLF in 1/3 of the charts, a lone CR in 2/3 * 1/5 =
        // 2/15, LF in the rest.
        const char *ending = pick(3) == 0 ? "\r\n" : (pick(5) == 0 ? "\r" : "\n");
        for (int i = 0; i < lines; ++i) {
            QString line;
            switch (pick(6)) {
            case 0:
            case 1: {
                const int count = 1 + pick(5);
                // A gap of 0 to 5 spaces precedes each chord, so neighbours can touch, as in
                // "GAm7".
                for (int k = 0; k < count; ++k)
                    line += QString(pick(6), u' ') + QString::fromUtf8(chords[pick(std::size(chords))]);
                break;
            }
            case 2:
            case 3: {
                // The indent of up to two spaces becomes part of the remembered lyric, so the
                // conversion has to keep it.
                line = QString(pick(3), u' ');
                const int count = 1 + pick(7);
                for (int k = 0; k < count; ++k)
                    line += (k ? QStringLiteral(" ") : QString()) + QString::fromUtf8(words[pick(std::size(words))]);
                lyrics.append(line);
                break;
            }
            case 4:
                // A blank line may hold up to two spaces; neither it nor a label is remembered as
                // a lyric.
                line = pick(2) ? QString::fromUtf8(labels[pick(std::size(labels))]) : QString(pick(3), u' ');
                break;
            default:
                line = QString::fromUtf8(others[pick(std::size(others))]);
            }
            text += line + QString::fromLatin1(ending);
        }
        return text;
    }

private:
    // The distribution includes both bounds, hence n - 1; n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    std::mt19937 random_;
};

// Removes brackets that start with A to G or hold "N.C.", so "[G]la [x" becomes "la [x". The word
// "[x" stays because a lower-case x starts no chord here.
QString withoutChordBrackets(QString line)
{
    static const QRegularExpression chord(QStringLiteral("\\[(?:[A-G][^\\]]*|N\\.C\\.)\\]"));
    return line.remove(chord);
}

} // namespace

TEST(ChordOverLyricsProperty, NeverThrowsAndKeepsEveryLyricLineInOrder)
{
    ChartGenerator generator(20261214);
    for (int round = 0; round < 500; ++round) {
        QStringList lyrics;
        const QString text = generator.next(lyrics);
        QString output;
        ASSERT_NO_THROW(detectFormat(text));
        ASSERT_NO_THROW(output = convertChordOverLyricsToChordPro(text));
        const QStringList outputLines = output.split(u'\n');
        // The index is shared by all lyrics of a chart and steps past each match, so two equal
        // lyric lines need two output lines.
        qsizetype at = 0;
        for (const QString &lyric : lyrics) {
            while (at < outputLines.size() && withoutChordBrackets(outputLines[at]) != lyric)
                ++at;
            ASSERT_LT(at, outputLines.size()) << "lost lyric line '" << lyric.toStdString() << "' in:\n"
                                               << text.toStdString() << "\n=>\n" << output.toStdString();
            ++at;
        }
    }
}
