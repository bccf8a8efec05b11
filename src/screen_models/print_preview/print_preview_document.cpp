/*
 * Keeps a preview's page format and document from first use and words the page's labels.
 */
#include "screen_models/print_preview/print_preview_document.h"

const PrintPageFormat &PrintPreviewDocument::format()
{
    // Kept once made, so the returned reference stays good for this object's life.
    if (!m_format)
        m_format = printPageFormat();
    return *m_format;
}

Task<PrintDocument> PrintPreviewDocument::document()
{
    return m_document.run([this] { return m_build(format()); });
}

QString printPreviewTitle(const QString &title)
{
    return QStringLiteral("Print \u00B7 ") + title;
}

QString printPreviewPageCountText(int pageCount)
{
    return pageCount > 1 ? QString::number(pageCount) + QStringLiteral(" pages") : QString();
}
