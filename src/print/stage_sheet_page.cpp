/*
 * Lays out one page of the stage sheet as positioned rules and texts; the PDF writer is used only
 * to measure widths. draw moves a top position down the page and hands it to one method per row
 * kind, which centres its texts in a box of that row's height. Text sizes and row heights are
 * multiples of the font size, so a page scales as a whole. Header and footnote describe the whole
 * setlist and repeat on each page.
 */
#include "print/overloaded.h"
#include "print/stage_sheet_page.h"

#include "print/pdf_document_writer.h"
#include "print/printable_latin1.h"
#include "print/printed_text.h"

namespace {

// About 0.54, lighter than kPrintedGrey at 0.4, since higher values are closer to white.
constexpr double kNumberGrey = 138.0 / 255.0;
constexpr double kBreakRuleThickness = 0.7;

// Serves a single page: draw moves the collected page out, so an instance is used once. It keeps
// references to the writer, content and format, which must outlive it.
class StageSheetPageDrawer {
public:
    StageSheetPageDrawer(const PdfDocumentWriter &context, const StageSheetContent &content, double s,
                         const PrintPageFormat &format)
        : m_context(context), m_content(content), m_s(s), m_format(format),
          m_left(format.marginLeft), m_right(format.width - format.marginRight), m_width(format.contentWidth())
    {
    }

    PrintedPage draw(const StageSheetPageItems &items)
    {
        double top = m_format.marginTop;
        drawHeader(top);
        // Must equal the header part of stageSheetBodyHeight, or the rows would run beyond the
        // room they were fitted to. At size 20 it is 33 points.
        top += 1.2 * m_s + 1 + 0.4 * m_s;
        for (const StageSheetItem &item : items) {
            std::visit(Overloaded{[&](const StageSheetSong &song) { drawSong(song, top); },
                                  [&](const StageSheetBreak &pause) { drawBreak(pause, top); },
                                  [&](const StageSheetSubtotal &subtotal) { drawSubtotal(subtotal, top); }},
                       item);
            top += stageSheetItemHeight(item, m_s);
        }
        if (m_content.unknownCount > 0) {
            // The footnote hangs from the bottom margin, not from the last row. At size 20 it
            // takes 15 of the 23 points that the layout reserves, so at least 8 stay free above
            // it.
            const double height = 0.75 * m_s;
            m_page.texts.push_back(PrintedText{m_left, m_format.height - m_format.marginBottom - height, height,
                                               PrintFont::Helvetica, 0.55 * m_s, kPrintedGrey, 0,
                                               stageSheetFootnote(m_content.unknownCount)});
        }
        // A member is not moved implicitly on return; without std::move the vectors would be
        // copied.
        return std::move(m_page);
    }

private:
    void drawHeader(double top)
    {
        const double height = 1.2 * m_s;
        // The name gives up four font sizes of width to the total at the right: at size 20 on the
        // Letter page it is cut at 474.4 points.
        const QString name = fitPrintedText(m_context, PrintFont::HelveticaBold, m_content.name, 0.6 * m_s,
                                            m_width - 4 * m_s);
        m_page.texts.push_back(PrintedText{m_left, top, height, PrintFont::HelveticaBold, 0.6 * m_s, 0, 0, name});
        const QString total = QStringLiteral("Total ")
                              + formatSpanDuration(m_content.totalSeconds, m_content.unknownCount > 0);
        addRight(PrintedText{0, top, height, PrintFont::HelveticaBold, 0.7 * m_s, 0, 0, total}, m_right);
        m_page.rules.push_back(PrintedRule{m_left, top + height, m_width, 1, 0});
    }

    // The columns are set by fixed edges: the number ends at 1 s, the title starts at 1.4 s, and
    // tempo and key end 3.5 s and 1.8 s before the right margin. Reducing the title's width by 6.6
    // s makes it stop 5.2 s before that margin, which leaves 1.7 s for the tempo.
    void drawSong(const StageSheetSong &song, double top)
    {
        const double height = 1.45 * m_s;
        // Right-aligned, so 9 and 10 share the column of their last digit and longer numbers grow
        // to the left.
        addRight(PrintedText{0, top, height, PrintFont::Helvetica, 0.5 * m_s, kNumberGrey, 0,
                             QString::number(song.number)},
                 m_left + m_s);
        const QString title = fitPrintedText(m_context, PrintFont::HelveticaBold, song.title, m_s, m_width - 6.6 * m_s);
        m_page.texts.push_back(
            PrintedText{m_left + 1.4 * m_s, top, height, PrintFont::HelveticaBold, m_s, 0, 0, title});
        const QString tempo = song.tempo ? QString::number(*song.tempo) : QStringLiteral("-");
        const QString key = song.key ? *song.key : QStringLiteral("-");
        addRight(PrintedText{0, top, height, PrintFont::HelveticaBold, 0.7 * m_s, 0, 0, printableLatin1(tempo)},
                 m_right - 3.5 * m_s);
        // Reduced before it is measured, so width and printed characters agree; a key typed with
        // the flat sign U+266D prints "?" in its place.
        addRight(PrintedText{0, top, height, PrintFont::HelveticaBold, 0.7 * m_s, 0, 0, printableLatin1(key)},
                 m_right - 1.8 * m_s);
        addRight(PrintedText{0, top, height, PrintFont::Helvetica, 0.55 * m_s, kPrintedGrey, 0,
                             printableLatin1(formatSongDuration(song.durationSeconds))},
                 m_right);
    }

    // The row runs rule, gap, label, gap, rule and, if shown, subtotal. At size 20 on the Letter
    // page, a label 60 points wide with a subtotal leaves (554.4 - 70 - 60 - 20) / 2 = 202.2
    // points for each rule. An empty label leaves a gap of 1 s between the rules.
    void drawBreak(const StageSheetBreak &pause, double top)
    {
        const double height = 1.6 * m_s;
        const double gap = 0.5 * m_s;
        // Without a subtotal nothing is reserved, and the second rule reaches the right margin.
        const double subtotalWidth = pause.showSubtotal ? 3.5 * m_s : 0;
        const QString label = fitPrintedText(m_context, PrintFont::HelveticaBold, pause.label, 0.6 * m_s, 0.4 * m_width);
        // Measured after the cut, because the rules and the second gap depend on the width that is
        // printed.
        const double labelWidth = m_context.textWidth(PrintFont::HelveticaBold, label, 0.6 * m_s);
        // The two rules share the width that the label, its gaps and the subtotal leave.
        const double ruleWidth = std::max(0.0, (m_width - subtotalWidth - labelWidth - 2 * gap) / 2);
        // Half the thickness is taken off so that the rule's middle, not its top edge, meets the
        // middle of the row.
        const double ruleTop = top + (height - kBreakRuleThickness) / 2;
        m_page.rules.push_back(PrintedRule{m_left, ruleTop, ruleWidth, kBreakRuleThickness, kPrintedGrey});
        const double labelLeft = m_left + ruleWidth + gap;
        m_page.texts.push_back(PrintedText{labelLeft, top, height, PrintFont::HelveticaBold, 0.6 * m_s, 0, 0, label});
        m_page.rules.push_back(
            PrintedRule{labelLeft + labelWidth + gap, ruleTop, ruleWidth, kBreakRuleThickness, kPrintedGrey});
        if (pause.showSubtotal)
            addRight(PrintedText{0, top, height, PrintFont::Helvetica, 0.55 * m_s, kPrintedGrey, 0,
                                 printableLatin1(formatSpanDuration(pause.subtotalSeconds, pause.subtotalHasUnknown))},
                     m_right);
    }

    void drawSubtotal(const StageSheetSubtotal &subtotal, double top)
    {
        // Same font, size and grey as the subtotal in a break row, so both read as one column at
        // the right margin.
        addRight(PrintedText{0, top, 1.1 * m_s, PrintFont::Helvetica, 0.55 * m_s, kPrintedGrey, 0,
                             printableLatin1(formatSpanDuration(subtotal.seconds, subtotal.hasUnknown))},
                 m_right);
    }

    // Callers pass x as 0 because it is computed here from the measured width. Text, font and size
    // must therefore be final by then.
    void addRight(PrintedText text, double right)
    {
        m_page.texts.push_back(alignPrintedTextRight(m_context, std::move(text), right));
    }

    const PdfDocumentWriter &m_context;
    const StageSheetContent &m_content;
    const double m_s;
    const PrintPageFormat &m_format;
    const double m_left;
    const double m_right;
    const double m_width;
    PrintedPage m_page;
};

} // namespace

PrintedPage drawStageSheetPage(const PdfDocumentWriter &context, const StageSheetContent &content,
                               const StageSheetPageItems &items, double s, const PrintPageFormat &format)
{
    // The temporary drawer lives only within this statement, so the references it holds stay
    // valid.
    return StageSheetPageDrawer(context, content, s, format).draw(items);
}
