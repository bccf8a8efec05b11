#include "pdf_reading.h"

#include <poppler-qt6.h>

#include <gtest/gtest.h>
#include <memory>

QString ReadPage::text() const
{
    QStringList parts;
    for (const ReadWord &word : words)
        parts << word.text;
    return parts.join(u' ');
}

ReadPdf readPdf(const QByteArray &bytes)
{
    ReadPdf result;
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(bytes);
    if (!document || document->isLocked()) {
        ADD_FAILURE() << "poppler could not open the PDF";
        return result;
    }
    result.title = document->info(QStringLiteral("Title"));
    for (const Poppler::FontInfo &font : document->fonts())
        result.fonts.push_back(ReadFont{font.name(), font.isEmbedded()});
    for (int i = 0; i < document->numPages(); ++i) {
        std::unique_ptr<Poppler::Page> page = document->page(i);
        ReadPage read;
        read.size = page->pageSizeF();
        for (const std::unique_ptr<Poppler::TextBox> &box : page->textList())
            read.words.push_back(ReadWord{box->text(), box->boundingBox()});
        result.pages.push_back(std::move(read));
    }
    return result;
}

const ReadWord *findWord(const ReadPage &page, const QString &text)
{
    for (const ReadWord &word : page.words) {
        if (word.text == text)
            return &word;
    }
    return nullptr;
}
