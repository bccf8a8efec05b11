/*
 * Reads a PDF back through poppler into plain structs and compares them with what was meant to be
 * printed. readPdf copies title, fonts, page sizes and words out of the document, so nothing in
 * its result depends on poppler objects that end with the call. The expect functions then work on
 * those copies and report through gtest, which is why they return void: ASSERT macros need that.
 */
#include "pdf_reading.h"

#include "print/pdf_document_writer.h"
#include "print/printed_page.h"

#include <poppler-qt6.h>
#include <algorithm>
#include <cmath>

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
    // A file that cannot be opened fails the test here, and the caller gets an empty ReadPdf.
    // Callers should therefore assert the page count before they index pages.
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
        // Reading order: rows by their vertical centre, then left to right.
        std::stable_sort(read.words.begin(), read.words.end(), [](const ReadWord &a, const ReadWord &b) {
            // Centres are rounded to a tenth of a point, so tiny differences do not split a row:
            // 97.76 and 97.79 both give 978. Comparing whole numbers also keeps the ordering
            // consistent for the sort, which an "almost equal" test on doubles would not.
            const long rowA = std::lround(a.box.center().y() * 10);
            const long rowB = std::lround(b.box.center().y() * 10);
            return rowA != rowB ? rowA < rowB : a.box.left() < b.box.left();
        });
        result.pages.push_back(std::move(read));
    }
    return result;
}

const ReadWord *findWord(const ReadPage &page, const QString &text)
{
    // The result points into page.words, so it must not outlive the page. If the text occurs more
    // than once, the first in reading order wins.
    for (const ReadWord &word : page.words) {
        if (word.text == text)
            return &word;
    }
    return nullptr;
}

void expectStandardLetterPdf(const ReadPdf &pdf, const QStringList &fonts)
{
    // Without fonts the loop would pass unchecked. The list is an upper limit: a font named in it
    // may be missing from the PDF.
    ASSERT_FALSE(pdf.fonts.empty());
    for (const ReadFont &font : pdf.fonts) {
        EXPECT_FALSE(font.embedded) << font.name.toStdString();
        EXPECT_TRUE(fonts.contains(font.name)) << font.name.toStdString();
    }
    for (const ReadPage &page : pdf.pages)
        EXPECT_EQ(page.size, QSizeF(612, 792));
}

void expectPageShows(const ReadPage &read, const PrintedPage &page, const PdfDocumentWriter &metrics)
{
    qsizetype expectedWords = 0;
    for (const PrintedText &text : page.texts) {
        // Poppler returns separate words while a printed line may hold several, so lines are split
        // the same way. A line of spaces leaves no words and nothing to look for.
        const QStringList words = text.text.split(u' ', Qt::SkipEmptyParts);
        expectedWords += words.size();
        if (words.isEmpty())
            continue;
        // The index of the first word equals the number of spaces before it. A chord line "   G"
        // in Courier at 12 points therefore starts 3 * 7.2 = 21.6 right of text.x.
        const qsizetype leading = text.text.indexOf(words.front());
        const double left = text.x + metrics.textWidth(text.font, text.text.left(leading), text.size)
                            + leading * text.letterSpacing;
        const double centre = text.top + text.boxHeight / 2;
        bool found = false;
        for (const ReadWord &word : read.words) {
            if (word.text == words.front() && std::abs(word.box.left() - left) < 0.05
                && std::abs(word.box.center().y() - centre) < 0.05) {
                found = true;
                break;
            }
        }
        EXPECT_TRUE(found) << "\"" << text.text.toStdString() << "\" not at x " << left << ", centre " << centre;
    }
    // The loop checks the place of each line's first word; this count covers the others. A dropped
    // word or one too many changes the total, even though its position is never compared.
    EXPECT_EQ(static_cast<qsizetype>(read.words.size()), expectedWords) << read.text().toStdString();
}
