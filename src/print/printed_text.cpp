/*
 * Fits, measures and right-aligns single lines by the widths PdfDocumentWriter reports. Fitting
 * reduces the text to printable Latin-1 first, because the cut must count the characters that get
 * printed; the other two functions take the text as it is.
 */
#include "print/printed_text.h"

#include "common/text.h"
#include "print/pdf_document_writer.h"
#include "print/printable_latin1.h"
#include "print/printed_page.h"

QString fitPrintedText(const PdfDocumentWriter &context, PrintFont font, const QString &text, double size,
                       double maxWidth)
{
    const QString printable = printableLatin1(text);
    if (printable.isEmpty() || maxWidth <= 0)
        return printable;
    if (context.textWidth(font, printable, size) <= maxWidth)
        return printable;
    const QString ellipsis = QStringLiteral("...");
    const auto fits = [&](qsizetype n) {
        return context.textWidth(font, printable.left(n) + ellipsis, size) <= maxWidth;
    };
    // Binary search for the most characters that fit together with the dots. Rounding mid up keeps
    // it moving: with low 3 and high 4, rounding down would try 3 forever.
    qsizetype low = 0;
    qsizetype high = printable.size();
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (fits(mid))
            low = mid;
        else
            high = mid - 1;
    }
    // If no character fits, the dots stand alone, even when they are wider than maxWidth.
    return trimTextEnd(QStringView(printable).left(low)) + ellipsis;
}

double measurePrintedText(const PdfDocumentWriter &context, PrintFont font, const QString &text)
{
    return context.textWidth(font, text, 10);
}

PrintedText alignPrintedTextRight(const PdfDocumentWriter &context, PrintedText text, double right)
{
    text.x = right - context.textWidth(text.font, text.text, text.size);
    return text;
}
