/*
 * Converts 500 random charts and checks properties that must hold for any of them: nothing throws,
 * each lyric line reappears in order, and no staff ends up in chord brackets. The generator notes
 * the lyric lines while it writes the text, so the test knows what to look for without a second
 * converter. The seed is fixed, so a failing round comes back on the next run of the same build.
 */
#include "chart/convert/chord_over_lyrics_converter.h"
#include "chart/convert/format_detection.h"

#include "support/qt_printers.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <random>

namespace {

// Generated chord-over-lyrics charts: chord lines (some indented with tabs), lyric lines (some
// with chords of their own), labels, blank lines, tab staves with and without bars, bracket
// chord lines, directives (attribute section starts among them) and mixed line endings
// ("\r\r\n" included). The lyric lines are remembered without their chords.
class ChartGenerator {
public:
    explicit ChartGenerator(unsigned seed) : random_(seed) {}

    // Appends to lyrics without clearing it, so each chart needs a fresh list.
    QString next(QStringList &lyrics)
    {
        static const char *chords[] = {"G", "Am7", "C/E", "F#m", "Bb", "Dsus4", "N.C.", "[E]", "Cmaj7", "Eb/G"};
        // No word may form a closed bracket that begins with A to G: withoutChordBrackets would
        // strip it from the output, and the lyric would never be found.
        static const char *words[] = {"la", "hello", "world", "oh", "the", "night", "is", "young", "(x)", "[x", "é", "–"};
        static const char *labels[] = {"[Verse 1]", "[Chorus]", "[Bridge]", "[Pre-Chorus]", "[Intro]", "[Solo]"};
        static const char *others[] = {"{title: T}", "{c: loud}", "e|---0---3---|", "B|---1---|", "{sot}", "{eot}", "#",
                                       "E-----1-----3---", "A-----3-----2---", "[Am] [C] [G] [F]",
                                       "{start_of_tab label=\"Intro riff\"}", "{start_of_verse label=\"Verse 1\"}"};
        static const char *endings[] = {"\r\n", "\r", "\n", "\r\r\n"};
        QString text;
        // Gives 0 to 39 lines, so empty text is tried as well.
        const int lines = pick(40);
        // One value more than there are endings: 0 to 3 fix one ending for the whole text, and 4
        // draws a new one for each line.
        const int endingChoice = pick(std::size(endings) + 1);
        for (int i = 0; i < lines; ++i) {
            QString line;
            switch (pick(7)) {
            case 0:
            case 1: {
                const QString gap = pick(3) == 0 ? QStringLiteral("\t") : QStringLiteral(" ");
                const int count = 1 + pick(5);
                // The gap is repeated 0 to 5 times, so neighbouring chords may touch, as in
                // "GAm7".
                for (int k = 0; k < count; ++k)
                    line += gap.repeated(pick(6)) + QString::fromUtf8(chords[pick(std::size(chords))]);
                break;
            }
            case 2:
            case 3: {
                line = QString(pick(3), pick(4) == 0 ? u'\t' : u' ');
                const int count = 1 + pick(7);
                for (int k = 0; k < count; ++k)
                    line += (k ? QStringLiteral(" ") : QString()) + QString::fromUtf8(words[pick(std::size(words))]);
                lyrics.append(line);
                break;
            }
            case 4: {
                // A lyric line with chords of its own.
                const QString lyric = QString::fromUtf8(words[pick(std::size(words))]) + QStringLiteral(" night");
                line = QStringLiteral("[Am]") + lyric;
                // Recorded without its "[Am]", because the test strips chords from the output
                // before comparing.
                lyrics.append(lyric);
                break;
            }
            case 5:
                line = pick(2) ? QString::fromUtf8(labels[pick(std::size(labels))]) : QString(pick(3), u' ');
                break;
            default:
                line = QString::fromUtf8(others[pick(std::size(others))]);
            }
            // Mostly one kind of ending per text, sometimes mixed.
            const int ending = endingChoice < int(std::size(endings)) ? endingChoice : pick(std::size(endings));
            text += line + QString::fromLatin1(endings[ending]);
        }
        return text;
    }

private:
    // The distribution includes both ends, hence n - 1, and n must be at least 1. All draws share
    // one engine, so an added or moved call changes every chart after it.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    std::mt19937 random_;
};

// Strips brackets that begin with A to G, or hold N.C., and leaves others such as an unclosed
// "[x". A label like "[Chorus]" goes too, which does no harm because labels are not among the
// recorded lyrics.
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
        // Only the absence of an exception counts; random text has no format that could be
        // expected.
        ASSERT_NO_THROW(detectFormat(text));
        ASSERT_NO_THROW(output = convertChordOverLyricsToChordPro(text));
        const QStringList outputLines = output.split(u'\n');
        // The position carries over from lyric to lyric and never moves back, so a line that turns
        // up too early counts as lost.
        qsizetype at = 0;
        for (const QString &lyric : lyrics) {
            while (at < outputLines.size() && withoutChordBrackets(outputLines[at]) != lyric)
                ++at;
            ASSERT_LT(at, outputLines.size()) << "lost lyric line '" << lyric.toStdString() << "' in:\n"
                                               << text.toStdString() << "\n=>\n" << output.toStdString();
            // Steps past the match, so two equal lyric lines need two lines in the output.
            ++at;
        }
        // A staff is never taken for a chord.
        static const QRegularExpression bracketedStaff(QStringLiteral("\\[[^\\]\\n]*---"));
        // Matches a "[" with three dashes after it before any "]" or line end, as in
        // "[E-----1-----3---]".
        ASSERT_FALSE(output.contains(bracketedStaff)) << text.toStdString() << "\n=>\n" << output.toStdString();
    }
}
