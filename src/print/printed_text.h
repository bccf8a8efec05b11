#pragma once

#include "print/print_font.h"

#include <QString>

class PdfDocumentWriter;

// The grey of the sheets' secondary text and rules (comments, footers, breaks).
inline constexpr double kPrintedGrey = 0.4;

// The text reduced to printable Latin-1 and, when it prints wider than maxWidth at the
// given size, cut and ended with "...". A maxWidth of 0 or less leaves it whole.
QString fitPrintedText(const PdfDocumentWriter &context, PrintFont font, const QString &text, double size,
                       double maxWidth);

// The printed width of the text, unreduced, at size 10.
double measurePrintedText(const PdfDocumentWriter &context, PrintFont font, const QString &text);

struct PrintedText;

// The text moved so that its printed right edge stands at `right`.
PrintedText alignPrintedTextRight(const PdfDocumentWriter &context, PrintedText text, double right);
