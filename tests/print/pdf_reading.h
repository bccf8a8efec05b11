#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

// What a PDF holds, read back with poppler: per page its size and its words with boxes in reading order
// (points, origin top-left), and the fonts the document uses.
struct ReadWord {
    QString text;
    QRectF box;
};

struct ReadPage {
    QSizeF size;
    std::vector<ReadWord> words;
    QString text() const; // the words joined by single spaces
};

struct ReadFont {
    QString name;
    bool embedded = false;
};

struct ReadPdf {
    std::vector<ReadPage> pages;
    std::vector<ReadFont> fonts;
    QString title;
};

ReadPdf readPdf(const QByteArray &bytes);

// The first word on the page whose text equals `text`, or nullptr.
const ReadWord *findWord(const ReadPage &page, const QString &text);

// Checks that the document uses only `fonts`, none embedded, on US Letter pages.
void expectStandardLetterPdf(const ReadPdf &pdf, const QStringList &fonts);

struct PrintedPage;
class PdfDocumentWriter;

// Checks that every line the layout placed on the page is where the page was read back:
// its first word's left edge and vertical centre, and that the page holds no other words.
void expectPageShows(const ReadPage &read, const PrintedPage &page, const PdfDocumentWriter &metrics);
