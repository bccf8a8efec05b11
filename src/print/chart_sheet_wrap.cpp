/*
 * Breaks items into pieces that fit a given number of fixed-width columns. Comments break at
 * spaces, tab lines at the exact width, and a pair has its chord and lyric lines cut at one shared
 * column so that they stay aligned. The loops need a width of at least 1 to make progress, which
 * chartSheetColumns guarantees.
 */
#include "print/chart_sheet_wrap.h"

#include "common/text.h"
#include "print/overloaded.h"

#include <QStringList>
#include <cmath>

namespace {

// Word wrap: cut at the last space at or before the width, else hard at the width.
QStringList wrapText(const QString &text, int width)
{
    QStringList pieces;
    QString rest = text;
    while (rest.size() > width) {
        // A space at index width counts, since the piece before it is exactly width long. "Slow
        // down now" at width 6 gives "Slow", "down" and "now".
        qsizetype cut = rest.lastIndexOf(u' ', width);
        // Covers both no space at all (-1) and a space only at the very start, which would give an
        // empty piece.
        if (cut <= 0)
            cut = width;
        pieces << trimTextEnd(QStringView(rest).left(cut));
        rest = trimTextStart(QStringView(rest).mid(cut));
    }
    // Nothing is left over when the text ended in spaces that were trimmed after the last cut.
    if (!rest.isEmpty())
        pieces << rest;
    return pieces;
}

QStringList hardWrap(const QString &text, int width)
{
    QStringList pieces;
    // Ten characters at width 4 give pieces of 4, 4 and 2; no spaces are trimmed, so the tab's
    // columns survive.
    for (qsizetype start = 0; start < text.size(); start += width)
        pieces << text.mid(start, width);
    return pieces;
}

bool isSpaceAt(const QString &line, int column)
{
    // A line that has already ended never prevents a cut.
    return column >= line.size() || line[column] == u' ';
}

// The column at which to cut both lines: where both have a space or have ended, else where
// the chord line allows it (cutting a lyric word), else the width.
int breakPoint(const std::optional<QString> &chords, const QString &lyrics, int width)
{
    const auto chordsAllow = [&](int column) { return !chords || isSpaceAt(*chords, column); };
    // Searches from the right for the longest piece, and stops at 1 because a cut at 0 would leave
    // the rest as long as before.
    for (int column = width; column >= 1; --column) {
        if (isSpaceAt(lyrics, column) && chordsAllow(column))
            return column;
    }
    // A lyric word may be split here, but a chord name is split only when no column up to the
    // width is free of chord text.
    for (int column = width; column >= 1; --column) {
        if (chordsAllow(column))
            return column;
    }
    return width;
}

std::optional<QString> nonBlank(QString text)
{
    // A piece whose chords are all spaces becomes a plain lyric line and takes one line of height
    // instead of two.
    if (isWhiteSpaceOnly(text))
        return std::nullopt;
    return text;
}

void wrapPair(ChartSheetItems &out, const ChartSheetPair &pair, int width)
{
    const auto longest = [](const std::optional<QString> &chords, const QString &lyrics) {
        return std::max(chords ? chords->size() : 0, lyrics.size());
    };
    std::optional<QString> chords = pair.chords;
    QString lyrics = pair.lyrics;
    while (longest(chords, lyrics) > width) {
        // With "G     Am" over "Hello big world" at width 8 the cut is 5. That gives "G" over
        // "Hello", and the rest is " Am" over " big world", with Am still above "big".
        const int cut = breakPoint(chords, lyrics, width);
        out.emplace_back(ChartSheetPair{chords ? nonBlank(trimTextEnd(QStringView(*chords).left(cut))) : std::nullopt,
                                        trimTextEnd(QStringView(lyrics).left(cut))});
        // The continuation keeps its leading spaces so that chords stay over their syllables.
        chords = chords ? nonBlank(trimTextEnd(QStringView(*chords).mid(cut))) : std::nullopt;
        lyrics = lyrics.mid(cut);
        // Only spaces remain, so no empty pair is added at the end.
        if (!chords && isWhiteSpaceOnly(lyrics))
            return;
    }
    // A pair that fits from the start arrives here unchanged, even with empty lyrics, and keeps
    // its line on the sheet.
    out.emplace_back(ChartSheetPair{chords, lyrics});
}

} // namespace

int chartSheetColumns(const PrintPageFormat &format, double fontSize)
{
    // The tolerance keeps exact quotients (554.4 / 7.2 = 77) from rounding down below.
    const double columns = std::floor(format.contentWidth() / (0.6 * fontSize) + 1e-9);
    // Each Courier character is 0.6 of the font size wide; the minimum of 1 holds even for a width
    // too small for one.
    return std::max(1, static_cast<int>(columns));
}

ChartSheetItems wrapChartSheetRows(const ChartSheetItems &items, int columns)
{
    ChartSheetItems out;
    out.reserve(items.size());
    for (const ChartSheetItem &item : items) {
        // The generic last case takes only labels and blanks, because the exact overloads win for
        // the other types.
        std::visit(Overloaded{[&](const ChartSheetPair &pair) { wrapPair(out, pair, columns); },
                              [&](const ChartSheetComment &comment) {
                                  // Also keeps an empty comment, for which wrapText would return
                                  // no pieces and the line would vanish.
                                  if (comment.text.size() <= columns) {
                                      out.emplace_back(comment);
                                      return;
                                  }
                                  for (const QString &piece : wrapText(comment.text, columns))
                                      out.emplace_back(ChartSheetComment{piece, comment.style});
                              },
                              [&](const ChartSheetTab &tab) {
                                  // An empty tab line is kept here for the same reason: hardWrap
                                  // returns nothing for it.
                                  if (tab.text.size() <= columns) {
                                      out.emplace_back(tab);
                                      return;
                                  }
                                  for (const QString &piece : hardWrap(tab.text, columns))
                                      out.emplace_back(ChartSheetTab{piece});
                              },
                              [&](const auto &copied) { out.emplace_back(copied); }},
                   item);
    }
    return out;
}
