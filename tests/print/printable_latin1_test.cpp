/*
 * Checks by table how text is reduced to characters the standard PDF fonts can print: typographic
 * signs become plain ones, Latin-1 letters stay, controls become spaces and the rest turns into
 * question marks.
 */
#include "print/printable_latin1.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(PrintableLatin1, ReducesEveryCodePointToWhatTheStandardFontsPrint)
{
    struct Case {
        QString text;
        QString printed;
    };
    // Replacement works on code points, not UTF-16 units: U+1F3B8 takes two units in a QString but
    // gives one "?", as does a lone surrogate. Each control character gives its own space, so
    // "\r\n" leaves two. The result can be longer than the input, since an ellipsis becomes three
    // dots.
    const Case cases[] = {
        {QStringLiteral(u"\u2018Don\u2019t\u201B \u201CStop\u201D \u201Eit\u2033 5\u2032"), QStringLiteral("'Don't' \"Stop\" \"it\" 5'")},
        {QStringLiteral(u"a\u2010b\u2011c\u2013d\u2014e\u2212f"), QStringLiteral("a-b-c-d-e-f")},
        {QStringLiteral(u"wait\u2026"), QStringLiteral("wait...")},
        {QStringLiteral(u"Caf\u00E9 \u00FCber \u00BD \u00B7"), QStringLiteral(u"Caf\u00E9 \u00FCber \u00BD \u00B7")},
        {QStringLiteral(u"\u039B\u03CC\u03B3\u03BF\u03C2 \u041C\u0438\u0440"), QStringLiteral("????? ???")},
        {QStringLiteral(u"go \U0001F3B8!"), QStringLiteral("go ?!")},
        {QString(QChar(0xD83C)) + QStringLiteral("x"), QStringLiteral("?x")}, // unpaired surrogate
        {QStringLiteral("Title\twith\r\nbreaks\x01"), QStringLiteral("Title with  breaks ")},
        {QStringLiteral(u"a\u00A0b\u2007c\u2009d\u202Fe"), QStringLiteral("a b c d e")},
        // C1 controls, U+0085 (a line break) among them, and DEL have no glyph either.
        {QStringLiteral(u"a\u0085b\u007Fc\u0080d\u009Fe\u00A1"), QStringLiteral(u"a b c d e\u00A1")},
        {QString(), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(printableLatin1(c.text), c.printed) << c.text.toStdString();
}
