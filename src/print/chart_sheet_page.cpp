/*
 * Draws one page of the sheet as lists of positioned texts, rules and frames. A drawer walks down
 * the page from the top margin: header on the first page, then each item, then the footer when
 * there are several pages. The writer is used here only to measure text. Positions advance by the
 * same item heights the layout summed, so a change to a drawn height needs the matching change
 * there.
 */
#include "print/chart_sheet_page.h"

#include "print/chart_sheet_layout.h"
#include "print/overloaded.h"
#include "print/pdf_document_writer.h"
#include "print/printed_text.h"

namespace {

constexpr double kLabelLetterSpacing = 1.2;
constexpr double kBoxPadding = 3;
constexpr double kBoxBorder = 1;

// Serves for a single page: draw moves the collected page out, so every page needs a new drawer.
// It keeps references to the writer and the setup, which must outlive it.
class ChartSheetPageDrawer {
public:
    ChartSheetPageDrawer(const PdfDocumentWriter &context, const ChartSheetPageSetup &setup)
        : m_context(context), m_setup(setup), m_s(setup.fontSize), m_left(setup.format.marginLeft),
          m_width(setup.format.contentWidth())
    {
    }

    PrintedPage draw(const ChartSheetItems &items, int pageIndex, int pageCount)
    {
        double top = m_setup.format.marginTop;
        // Later pages start their items right at the top margin, which is why the layout gives
        // them more room than the first.
        if (pageIndex == 0)
            top = drawHeader(top);
        for (const ChartSheetItem &item : items) {
            // The drawing methods take top by value, so whatever they add to it stays local. A
            // blank draws nothing and only takes up its height below.
            std::visit(Overloaded{[&](const ChartSheetPair &pair) { drawPair(pair, top); },
                                  [&](const ChartSheetLabel &label) { drawLabel(label, top); },
                                  [&](const ChartSheetComment &comment) { drawComment(comment, top); },
                                  [&](const ChartSheetTab &tab) { addLine(tab.text, PrintFont::Courier, m_s, 0, top, kChartSheetLineHeight * m_s); },
                                  [&](const ChartSheetBlank &) {}},
                       item);
            // The only place where the position moves from item to item.
            top += chartSheetItemHeight(item, m_s);
        }
        if (pageCount > 1)
            drawFooter(pageIndex, pageCount);
        // A member is not moved implicitly on return; without std::move the whole page would be
        // copied.
        return std::move(m_page);
    }

private:
    double textHeight(PrintFont font, double size) const
    {
        return (m_context.ascent(font) - m_context.descent(font)) * size;
    }

    // Returns where the items begin.
    double drawHeader(double top)
    {
        // These two rows, the 1-point rule and the 8-point gap are counted again in the layout's
        // header height and kRuleAndGap.
        constexpr double kTitleRow = 19;
        constexpr double kArtistRow = 13;
        // The meta line's width and a 12-point gap are taken from the title's room, so that the
        // title is fitted beside it.
        const double metaRoom = m_setup.meta.isEmpty()
                                    ? 0
                                    : measurePrintedText(m_context, PrintFont::Helvetica, m_setup.meta) + 12;
        // Title and meta line stand on the row's bottom line.
        const QString title = fitPrintedText(m_context, PrintFont::HelveticaBold, m_setup.title, 15, m_width - metaRoom);
        const double titleHeight = textHeight(PrintFont::HelveticaBold, 15);
        m_page.texts.push_back(PrintedText{m_left, top + kTitleRow - titleHeight, titleHeight, PrintFont::HelveticaBold,
                                           15, 0, 0, title});
        if (!m_setup.meta.isEmpty()) {
            const double metaHeight = textHeight(PrintFont::Helvetica, 10);
            m_page.texts.push_back(alignPrintedTextRight(
                m_context,
                PrintedText{0, top + kTitleRow - metaHeight, metaHeight, PrintFont::Helvetica, 10, 0, 0, m_setup.meta},
                m_left + m_width));
        }
        top += kTitleRow;
        if (m_setup.artist) {
            const QString artist = fitPrintedText(m_context, PrintFont::Helvetica, *m_setup.artist, 10, m_width);
            m_page.texts.push_back(PrintedText{m_left, top, kArtistRow, PrintFont::Helvetica, 10, 0, 0, artist});
            top += kArtistRow;
        }
        m_page.rules.push_back(PrintedRule{m_left, top, m_width, 1, 0});
        // Items begin 41 points below the margin with an artist (19 + 13 + 1 + 8) and 28 without.
        return top + 1 + 8;
    }

    void drawPair(const ChartSheetPair &pair, double top)
    {
        // Without chords the lyrics move up into the first line, matching the single line height
        // such a pair is given. With chords at size 10 they start 11.6 points lower.
        if (pair.chords) {
            addLine(*pair.chords, PrintFont::CourierBold, m_s, 0, top, kChartSheetLineHeight * m_s);
            top += kChartSheetLineHeight * m_s;
        }
        addLine(pair.lyrics, PrintFont::Courier, m_s, 0, top, kChartSheetLineHeight * m_s);
    }

    void drawLabel(const ChartSheetLabel &label, double top)
    {
        // At size 10 the label is set at 9.5 points in a slot of 17.5, and what is left of the
        // slot separates it from the lines below.
        const double size = 0.95 * m_s;
        QString text = fitPrintedText(m_context, PrintFont::HelveticaBold, label.text, size, m_width);
        // The letter spacing widens the label beyond its measured width; fit it again for that.
        const double spacing = kLabelLetterSpacing * static_cast<double>(text.size());
        // The second fit starts from the full label again, with the spacing of the first result
        // set aside: 20 characters at 1.2 points take 24 points from the width.
        if (m_context.textWidth(PrintFont::HelveticaBold, text, size) + spacing > m_width)
            text = fitPrintedText(m_context, PrintFont::HelveticaBold, label.text, size, m_width - spacing);
        m_page.texts.push_back(PrintedText{m_left, top, textHeight(PrintFont::HelveticaBold, size),
                                           PrintFont::HelveticaBold, size, 0, kLabelLetterSpacing, text});
    }

    void drawComment(const ChartSheetComment &comment, double top)
    {
        // Wrapping counts columns at the full size, so the smaller type leaves spare width for a
        // box's padding and border. At size 12, 77 Courier characters take about 526.7 points and
        // the box adds 8, within a width of 554.4.
        const double size = 0.95 * m_s;
        if (comment.style != CommentStyle::box) {
            const PrintFont font = comment.style == CommentStyle::italic ? PrintFont::CourierOblique : PrintFont::Courier;
            addLine(comment.text, font, size, kPrintedGrey, top, kChartSheetLineHeight * m_s);
            return;
        }
        // Must stay equal to the box height in chartSheetItemHeight, or the frame would run into
        // the next item.
        const double height = 1.5 * m_s;
        const double width = m_context.textWidth(PrintFont::Courier, comment.text, size) + 2 * (kBoxPadding + kBoxBorder);
        // The border is stroked on its centre line, so it is drawn half a point inside the box.
        m_page.frames.push_back(PrintedFrame{m_left + kBoxBorder / 2, top + kBoxBorder / 2, width - kBoxBorder,
                                             height - kBoxBorder, kBoxBorder});
        m_page.texts.push_back(PrintedText{m_left + kBoxBorder + kBoxPadding, top, height, PrintFont::Courier, size,
                                           kPrintedGrey, 0, comment.text});
    }

    void drawFooter(int pageIndex, int pageCount)
    {
        // The layout keeps this row and a 6-point gap free at the foot of each page when it
        // paginates.
        constexpr double kFooterRow = 9.86;
        const PrintPageFormat &format = m_setup.format;
        // Page indexes count from 0, the printed numbers from 1.
        const QString footer = chartSheetFooter(m_setup.title, pageIndex + 1, pageCount);
        m_page.texts.push_back(alignPrintedTextRight(
            m_context,
            PrintedText{0, format.height - format.marginBottom - kFooterRow, kFooterRow, PrintFont::Helvetica, 8.5,
                        kPrintedGrey, 0, footer},
            m_left + m_width));
    }

    void addLine(const QString &text, PrintFont font, double size, double gray, double top, double height)
    {
        m_page.texts.push_back(PrintedText{m_left, top, height, font, size, gray, 0, text});
    }

    const PdfDocumentWriter &m_context;
    const ChartSheetPageSetup &m_setup;
    const double m_s;
    const double m_left;
    const double m_width;
    PrintedPage m_page;
};

} // namespace

PrintedPage drawChartSheetPage(const PdfDocumentWriter &context, const ChartSheetPageSetup &setup,
                               const ChartSheetItems &items, int pageIndex, int pageCount)
{
    // The temporary drawer lives until the call has returned its page, so its references stay
    // valid.
    return ChartSheetPageDrawer(context, setup).draw(items, pageIndex, pageCount);
}
