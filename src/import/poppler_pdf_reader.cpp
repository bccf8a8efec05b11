/*
 * Opens a PDF from memory with Poppler and gives each page as one string plus fragments that point
 * into it. Words are appended in the order Poppler lists them, so a fragment starts where the text
 * before it ends. The caller's stop function is passed down into Poppler's own page scan; a page
 * stopped that way ends in an exception and never in partial text.
 */
#include "import/poppler_pdf_reader.h"

#include "common/errors.h"

#include <poppler-qt6.h>

namespace {

// Poppler carries the argument of its abort callback in a QVariant, so the address of the
// std::function travels as an integer. The cast back holds only while that function is alive,
// which pageText ensures by using it just for the duration of its textList call.
bool stopAsked(const QVariant &shouldStop)
{
    return (*reinterpret_cast<const std::function<bool()> *>(shouldStop.value<quintptr>()))();
}

class PopplerPdfDocument final : public PdfDocument {
public:
    explicit PopplerPdfDocument(std::unique_ptr<Poppler::Document> document) : m_document(std::move(document)) {}

    int pageCount() const override { return m_document->numPages(); }

    PdfPageText pageText(int index, const std::function<bool()> &shouldStop) const override
    {
        const std::unique_ptr<Poppler::Page> page = m_document->page(index);
        if (!page)
            throw StateError(QStringLiteral("PDF page %1 cannot be loaded").arg(index + 1));
        const double height = page->pageSizeF().height();
        // Poppler measures from the top of the page; the page text measures upward.
        const auto upward = [height](const QRectF &rect) {
            // On a page 800 units high, a word lying 100 to 112 below the upper edge gets top 700
            // and bottom 688.
            return PdfBox{rect.left(), height - rect.top(), rect.right(), height - rect.bottom()};
        };

        const std::vector<std::unique_ptr<Poppler::TextBox>> words =
            page->textList(Poppler::Page::Rotate0, stopAsked, QVariant::fromValue(reinterpret_cast<quintptr>(&shouldStop)));
        // Poppler hands back what it gathered before it stopped: never a whole page.
        if (shouldStop())
            throw StateError(QStringLiteral("PDF page %1 stopped while it was read").arg(index + 1));
        PdfPageText result;
        for (const std::unique_ptr<Poppler::TextBox> &word : words) {
            PdfTextFragment fragment;
            fragment.start = result.text.size();
            fragment.box = upward(word->boundingBox());
            const QString text = word->text();
            // One box per UTF-16 unit, the same unit in which start and length are counted.
            for (qsizetype i = 0; i < text.size(); ++i)
                fragment.charBoxes.append(upward(word->charBoundingBox(int(i))));
            result.text.append(text);
            if (word->hasSpaceAfter()) {
                // The space gets a box of no width at the word's right edge, which keeps the boxes
                // as many as the characters. When pitches are measured, it adds the step from the
                // last character's left edge to its right edge.
                const double right = word->boundingBox().right();
                fragment.charBoxes.append({right, fragment.box.top, right, fragment.box.bottom});
                result.text.append(u' ');
            }
            // Taken after the space is added: "Am" followed by a space has length 3.
            fragment.length = result.text.size() - fragment.start;
            result.fragments.append(std::move(fragment));
        }
        return result;
    }

private:
    std::unique_ptr<Poppler::Document> m_document;
};

} // namespace

std::shared_ptr<const PdfDocument> PopplerPdfReader::open(const QByteArray &bytes) const
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(bytes);
    // A document without a page is as unreadable as a damaged one.
    if (!document || document->isLocked() || document->numPages() <= 0)
        throw StateError(QStringLiteral("not a readable PDF"));
    return std::make_shared<PopplerPdfDocument>(std::move(document));
}
