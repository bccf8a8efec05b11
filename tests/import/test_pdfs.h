#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// What the import says of a PDF it cannot open.
inline const QString kUnreadablePdfMessage =
    QStringLiteral("Couldn't read this PDF - it may be corrupted or password-protected.");

// PDFs written by the tests with libharu, so the text sits at known positions.

// Text drawn in Courier at a left edge and a baseline, both in points from the page's
// top-left corner.
struct PlacedText {
    double x = 0;
    double baseline = 0;
    QString text;
};

struct TestPdfPage {
    QList<PlacedText> texts;
    // A filled rectangle and no text, as on a scanned page.
    bool pictureOnly = false;
};

struct TestPdfOptions {
    double fontSize = 12;
    // Encrypts the file with this user password.
    QString userPassword;
};

inline constexpr double testPageWidth = 612;
inline constexpr double testPageHeight = 792;

QByteArray makeTestPdf(const QList<TestPdfPage> &pages, const TestPdfOptions &options = {});

// A small PDF whose one page draws a form that draws formsPerLevel forms, and so on for
// `levels` levels, the last drawing a word: formsPerLevel^levels words from a few kB.
QByteArray makeRunawayTestPdf(int levels, int formsPerLevel);

// A PDF that cannot be opened, of one kind: empty, password-protected, truncated, without a page.
struct UnopenableTestPdf {
    QString kind;
    QByteArray bytes;
};

QList<UnopenableTestPdf> unopenableTestPdfs();
