/*
 * Draws laid-out pages into a PDF through libharu and returns the bytes. The constructor opens the
 * document and loads the fonts, addPage appends pages in call order, and finish serialises them.
 * Library calls run in groups: a callback stores the first error in State, and the check that ends
 * the group turns it into a StateError. Measuring uses the same font handles as drawing, so layout
 * and print agree on widths.
 */
#include "print/pdf_document_writer.h"

#include "common/errors.h"

#include <hpdf.h>

#include <array>

namespace {

// Indexed by the numeric value of PrintFont, so the order must follow the enum: Helvetica is 3 in
// both.
constexpr std::array<const char *, 5> kFontNames = {"Courier", "Courier-Bold", "Courier-Oblique", "Helvetica",
                                                    "Helvetica-Bold"};

// WinAnsi agrees with Latin-1 on every character printableLatin1 lets through.
constexpr const char *kEncoding = "WinAnsiEncoding";

struct LibraryError {
    HPDF_STATUS error = 0;
    HPDF_STATUS detail = 0;
};

// The library calls this instead of failing the call; the first failure is kept.
void recordError(HPDF_STATUS error, HPDF_STATUS detail, void *userData)
{
    auto *state = static_cast<LibraryError *>(userData);
    if (state->error == 0) {
        state->error = error;
        state->detail = detail;
    }
}

} // namespace

struct PdfDocumentWriter::State {
    LibraryError error;
    HPDF_Doc doc = nullptr;
    std::array<HPDF_Font, 5> fonts{};

    HPDF_Font font(PrintFont which) const { return fonts[static_cast<size_t>(which)]; }

    // A missing document counts as a failure too. Throwing does not clear the stored error, so
    // later checks on the same writer throw again.
    void check(const char *operation) const
    {
        if (error.error != 0 || doc == nullptr)
            throw StateError(QStringLiteral("PDF writer failed in %1: error 0x%2, detail %3")
                                 .arg(QLatin1String(operation))
                                 .arg(error.error, 4, 16, QLatin1Char('0'))
                                 .arg(error.detail));
    }
};

PdfDocumentWriter::PdfDocumentWriter(const QString &title) : m_state(std::make_unique<State>())
{
    // The library keeps the address of the error member for its callback. State lives on the heap
    // behind m_state, so that address holds for as long as the document does.
    m_state->doc = HPDF_New(recordError, &m_state->error);
    m_state->check("creating the document");
    HPDF_SetCompressionMode(m_state->doc, HPDF_COMP_ALL);
    for (size_t i = 0; i < kFontNames.size(); ++i)
        m_state->fonts[i] = HPDF_GetFont(m_state->doc, kFontNames[i], kEncoding);
    const QByteArray latin1Title = title.toLatin1();
    HPDF_SetInfoAttr(m_state->doc, HPDF_INFO_TITLE, latin1Title.constData());
    m_state->check("loading the standard fonts");
}

PdfDocumentWriter::~PdfDocumentWriter()
{
    if (m_state->doc)
        HPDF_Free(m_state->doc);
}

double PdfDocumentWriter::textWidth(PrintFont font, const QString &text, double size) const
{
    const QByteArray bytes = text.toLatin1();
    const HPDF_TextWidth width = HPDF_Font_TextWidth(m_state->font(font),
                                                     reinterpret_cast<const HPDF_BYTE *>(bytes.constData()),
                                                     static_cast<HPDF_UINT>(bytes.size()));
    // The library reports thousandths of the font size: five Courier glyphs of 600 units each make
    // 3000, which is 30 points at size 10. Letter spacing is not part of this width.
    return width.width / 1000.0 * size;
}

double PdfDocumentWriter::ascent(PrintFont font) const
{
    return HPDF_Font_GetAscent(m_state->font(font)) / 1000.0;
}

double PdfDocumentWriter::descent(PrintFont font) const
{
    return HPDF_Font_GetDescent(m_state->font(font)) / 1000.0;
}

// Rules are painted first, then frames, then texts, so text lies on top of fills. The page handle
// is checked before its first use; the drawing calls share one check at the end.
void PdfDocumentWriter::addPage(const PrintPageFormat &format, const PrintedPage &content)
{
    HPDF_Page page = HPDF_AddPage(m_state->doc);
    m_state->check("adding a page");
    HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(format.width));
    HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(format.height));
    // The layout measures from the top; PDF space grows upwards from the bottom.
    const auto y = [&](double top) { return static_cast<HPDF_REAL>(format.height - top); };

    for (const PrintedRule &rule : content.rules) {
        HPDF_Page_SetGrayFill(page, static_cast<HPDF_REAL>(rule.gray));
        // A PDF rectangle starts at its lower edge, so the bottom of the rule is converted: 1
        // point thick at top 100 on a 792-point page, it starts at y 691.
        HPDF_Page_Rectangle(page, static_cast<HPDF_REAL>(rule.x), y(rule.top + rule.thickness),
                            static_cast<HPDF_REAL>(rule.width), static_cast<HPDF_REAL>(rule.thickness));
        HPDF_Page_Fill(page);
    }
    for (const PrintedFrame &frame : content.frames) {
        HPDF_Page_SetGrayStroke(page, 0);
        HPDF_Page_SetLineWidth(page, static_cast<HPDF_REAL>(frame.lineWidth));
        HPDF_Page_Rectangle(page, static_cast<HPDF_REAL>(frame.x), y(frame.top + frame.height),
                            static_cast<HPDF_REAL>(frame.width), static_cast<HPDF_REAL>(frame.height));
        HPDF_Page_Stroke(page);
    }
    if (!content.texts.empty()) {
        // Paths may not be drawn inside a text object, so it opens only after the rules and frames
        // are done.
        HPDF_Page_BeginText(page);
        for (const PrintedText &text : content.texts) {
            // Descent is negative, so subtracting it adds its depth. With ascent 0.7, descent
            // -0.2, size 10 and a box of 12, the line is 9 high, 1.5 stays free above it, and the
            // baseline lies 8.5 below the top.
            const double lineHeight = (ascent(text.font) - descent(text.font)) * text.size;
            const double baseline = text.top + (text.boxHeight - lineHeight) / 2 + ascent(text.font) * text.size;
            const QByteArray bytes = text.text.toLatin1();
            // Font, grey and spacing are page state that carries over to the next text, so each
            // text sets all of them.
            HPDF_Page_SetFontAndSize(page, m_state->font(text.font), static_cast<HPDF_REAL>(text.size));
            HPDF_Page_SetGrayFill(page, static_cast<HPDF_REAL>(text.gray));
            HPDF_Page_SetCharSpace(page, static_cast<HPDF_REAL>(text.letterSpacing));
            // The bytes are read as a C string, so a zero character would end the text early.
            HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(text.x), y(baseline), bytes.constData());
        }
        HPDF_Page_EndText(page);
    }
    m_state->check("drawing a page");
    ++m_pageCount;
}

PrintDocument PdfDocumentWriter::finish()
{
    HPDF_SaveToStream(m_state->doc);
    // This must come before the read: it proves that no error is stored yet, so the end-of-stream
    // reset below can't wipe out an earlier failure.
    m_state->check("serialising the document");
    QByteArray bytes(static_cast<qsizetype>(HPDF_GetStreamSize(m_state->doc)), Qt::Uninitialized);
    // Goes in as the capacity of the buffer and comes back as the number of bytes read, to which
    // the array is then cut.
    HPDF_UINT32 size = static_cast<HPDF_UINT32>(bytes.size());
    HPDF_ReadFromStream(m_state->doc, reinterpret_cast<HPDF_BYTE *>(bytes.data()), &size);
    // Reading the whole stream reports its end as a status, not as a failure.
    if (m_state->error.error == HPDF_STREAM_EOF)
        m_state->error = {};
    m_state->check("reading the serialised document");
    bytes.truncate(size);
    return PrintDocument{bytes, m_pageCount};
}
