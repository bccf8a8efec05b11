/*
 * Builds PDFs in memory for the import tests. makeTestPdf draws text at given positions with
 * libharu, which takes care of the file structure. makeRunawayTestPdf writes the objects by hand,
 * because it needs nested forms that multiply the drawn text. unopenableTestPdfs starts from a
 * readable file and breaks it in one way at a time.
 */
#include "test_pdfs.h"

#include <hpdf.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

// libharu calls this when an operation fails. Throwing spares a status check after each call
// below.
void failOnHpdfError(HPDF_STATUS error, HPDF_STATUS detail, void *)
{
    throw std::runtime_error("libharu error " + std::to_string(error) + " detail " + std::to_string(detail));
}

} // namespace

QByteArray makeTestPdf(const QList<TestPdfPage> &pages, const TestPdfOptions &options)
{
    // HPDF_Doc is itself a pointer type, so its pointer is removed to name what is owned. The
    // document also owns its pages and fonts, and is freed when an error is thrown.
    const std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, decltype(&HPDF_Free)> pdf(
        HPDF_New(failOnHpdfError, nullptr), HPDF_Free);
    HPDF_SetCompressionMode(pdf.get(), HPDF_COMP_NONE);
    // Courier is a standard font with characters 0.6 of the font size wide, so 12 points give 7.2
    // points per character.
    const HPDF_Font font = HPDF_GetFont(pdf.get(), "Courier", nullptr);
    for (const TestPdfPage &wanted : pages) {
        const HPDF_Page page = HPDF_AddPage(pdf.get());
        HPDF_Page_SetWidth(page, testPageWidth);
        HPDF_Page_SetHeight(page, testPageHeight);
        if (wanted.pictureOnly) {
            HPDF_Page_SetRGBFill(page, 0.4f, 0.4f, 0.4f);
            HPDF_Page_Rectangle(page, 72, 72, 400, 600);
            HPDF_Page_Fill(page);
        }
        // A page without text is still added, only without a text block.
        if (wanted.texts.isEmpty())
            continue;
        HPDF_Page_BeginText(page);
        HPDF_Page_SetFontAndSize(page, font, HPDF_REAL(options.fontSize));
        for (const PlacedText &text : wanted.texts) {
            const QByteArray latin1 = text.text.toLatin1();
            // PDF measures up from the bottom edge, PlacedText down from the top: a baseline of
            // 100 is drawn at 792 - 100 = 692.
            HPDF_Page_TextOut(page, HPDF_REAL(text.x), HPDF_REAL(testPageHeight - text.baseline), latin1.constData());
        }
        HPDF_Page_EndText(page);
    }
    // The password has to be set before the encryption mode, and both before saving. The key
    // length is in bytes, so 16 means 128 bits.
    if (!options.userPassword.isEmpty()) {
        HPDF_SetPassword(pdf.get(), "owner-secret", options.userPassword.toLatin1().constData());
        HPDF_SetEncryptionMode(pdf.get(), HPDF_ENCRYPT_R3, 16);
    }
    HPDF_SaveToStream(pdf.get());
    QByteArray bytes(qsizetype(HPDF_GetStreamSize(pdf.get())), '\0');
    // Holds the buffer size going in and the number of bytes read coming out.
    HPDF_UINT32 size = HPDF_UINT32(bytes.size());
    HPDF_ReadFromStream(pdf.get(), reinterpret_cast<HPDF_BYTE *>(bytes.data()), &size);
    bytes.truncate(size);
    return bytes;
}

// levels must be at least 1, as the page refers to object 6. With 3 levels of 10 forms, object 6
// draws object 7 ten times, that draws object 8 ten times, and object 8 draws the word: 100 words
// in all.
QByteArray makeRunawayTestPdf(int levels, int formsPerLevel)
{
    // Objects: 1 catalog, 2 pages, 3 page, 4 font, 5 page content, 6.. one form per level.
    const auto form = [](int object) { return QByteArray::number(object) + " 0 R"; };
    // An object's number is its index plus one, so the order of this list must match the
    // references in it.
    QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /XObject << /X " + form(6) +
            " >> >> /Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>",
    };
    const auto stream = [](const QByteArray &dictionary, const QByteArray &content) {
        return "<< " + dictionary + " /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
               "\nendstream";
    };
    objects.append(stream(QByteArray(), "/X Do"));
    for (int level = 0; level < levels; ++level) {
        const bool last = level == levels - 1;
        const QByteArray resources = last ? QByteArray("<< /Font << /F1 4 0 R >> >>")
                                          : "<< /XObject << /X " + form(7 + level) + " >> >>";
        // The form at index level is object 6 + level and draws object 7 + level; the last one
        // draws text instead, which ends the chain.
        const QByteArray content = last ? QByteArray("BT /F1 12 Tf 72 700 Td (Runaway) Tj ET")
                                         : QByteArray("/X Do ").repeated(formsPerLevel);
        objects.append(stream("/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources " + resources, content));
    }
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, since the table below needs the byte where each
        // object starts.
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // Entries must be exactly 20 bytes long, hence the ten padded digits and the space before the
    // line feed.
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

QList<UnopenableTestPdf> unopenableTestPdfs()
{
    const QList<TestPdfPage> chart{{{{72, 100, QStringLiteral("A chart with enough text to pass")}}}};
    const QByteArray whole = makeTestPdf(chart);
    // Cutting to a third loses the cross-reference table and trailer, which stand at the end of
    // the file.
    return {
        {QStringLiteral("empty"), QByteArray()},
        {QStringLiteral("password-protected"), makeTestPdf(chart, {.userPassword = QStringLiteral("secret")})},
        {QStringLiteral("truncated"), whole.left(whole.size() / 3)},
        {QStringLiteral("without a page"), makeTestPdf({})},
    };
}
