#pragma once

#include "print/print_document.h"
#include "print/print_font.h"
#include "print/printed_page.h"

#include <QString>
#include <memory>

// Writes pages of positioned text and rules into a PDF that uses the standard fonts
// (WinAnsi encoding, nothing embedded), and measures text in those fonts.
class PdfDocumentWriter {
public:
    // The title must already be printable Latin-1.
    explicit PdfDocumentWriter(const QString &title);
    ~PdfDocumentWriter();
    PdfDocumentWriter(const PdfDocumentWriter &) = delete;
    PdfDocumentWriter &operator=(const PdfDocumentWriter &) = delete;

    // Sum of the glyph advances at the given size; characters beyond Latin-1 measure as "?".
    double textWidth(PrintFont font, const QString &text, double size) const;
    // The font's ascent (positive) and descent (negative) at size 1.
    double ascent(PrintFont font) const;
    double descent(PrintFont font) const;

    void addPage(const PrintPageFormat &format, const PrintedPage &page);
    int pageCount() const { return m_pageCount; }

    // Serialises the document; throws StateError if the library reported a failure.
    PrintDocument finish();

private:
    struct State;
    std::unique_ptr<State> m_state;
    int m_pageCount = 0;
};
