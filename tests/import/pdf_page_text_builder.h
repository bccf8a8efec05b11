#pragma once

#include "import/pdf_page_text.h"

#include <QString>

// Builds a page's text the way a PDF reader reports it: each fragment a substring of the
// page text, with one box per character at a fixed pitch (y growing upward).
class PdfPageTextBuilder {
public:
    PdfPageTextBuilder &add(const QString &text, double left, double top, double pitch = 6)
    {
        PdfTextFragment fragment;
        fragment.start = m_page.text.size();
        fragment.length = text.size();
        fragment.box = {left, top, left + pitch * double(text.size()), top - 10};
        for (qsizetype i = 0; i < text.size(); ++i) {
            const double charLeft = left + pitch * double(i);
            fragment.charBoxes.append({charLeft, top, charLeft + pitch, top - 10});
        }
        m_page.text.append(text);
        m_page.fragments.append(fragment);
        return *this;
    }

    PdfPageText build() const { return m_page; }

private:
    PdfPageText m_page;
};
