/*
 * Pins down the text rules for trimming, reading integers, changing case and folding a line,
 * mostly at the edges: unusual white space, the limits of 64 bits, a locale with its own case
 * rules. Each test feeds literal text to the helpers and compares the whole result.
 */
#include "common/text.h"

#include <QLocale>
#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(TextRules, TrimUsesTheWholeWhiteSpaceSetIncludingByteOrderMark)
{
    // Three characters to trim on the left (U+FEFF, U+3000, a space) and three on the right (a
    // space, U+0085, U+202F); the space between a and b must survive.
    const QString padded = QString(QChar(0xFEFF)) + QChar(0x3000) + QStringLiteral(" a b ") + QChar(0x0085) + QChar(0x202F);
    EXPECT_EQ(trimText(padded), QStringLiteral("a b"));
    EXPECT_EQ(trimTextStart(padded), QStringLiteral("a b ") + QChar(0x0085) + QChar(0x202F));
    EXPECT_EQ(trimTextEnd(padded), QString(QChar(0xFEFF)) + QChar(0x3000) + QStringLiteral(" a b"));
    // Zero-width space is not white space.
    EXPECT_EQ(trimText(QString(QChar(0x200B))), QString(QChar(0x200B)));
    EXPECT_TRUE(isWhiteSpaceOnly(QString(QChar(0x1680)) + QChar(0x2009)));
}

TEST(TextRules, ReadsIntegers)
{
    struct Case {
        const char *text;
        std::optional<qint64> value;
    };
    // A sign comes before the 0x prefix, so -0x10 reads as -16. One past the largest qint64 gives
    // no value instead of wrapping, while the smallest still reads; digits outside ASCII are
    // refused.
    const Case cases[] = {
        {"120", 120},      {"  +7 ", 7},        {"-3", -3},       {"0x1F", 31},   {"0XfF", 255},
        {"-0x10", -16},    {"", std::nullopt},  {"+", std::nullopt}, {"0x", std::nullopt},
        {"12a", std::nullopt}, {"1 2", std::nullopt}, {"1.5", std::nullopt}, {"٣", std::nullopt},
        {"9223372036854775807", 9223372036854775807LL}, {"9223372036854775808", std::nullopt},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseIntText(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(TextRules, CaseMappingIgnoresTheLocale)
{
    QLocale::setDefault(QLocale(QLocale::Turkish));
    EXPECT_EQ(toUpperText(QStringLiteral("bridge i")), QStringLiteral("BRIDGE I"));
    EXPECT_EQ(toLowerText(QStringLiteral("TITLE I")), QStringLiteral("title i"));
    QLocale::setDefault(QLocale::c());
}

// Lower-casing takes a short way for text in ASCII alone: with every character of the basic plane
// beside ASCII capitals, both forms agree with the full mapping.
TEST(TextRules, LowerCaseAgreesWithTheFullMappingForEveryCharacter)
{
    // The counter is wider than 16 bits so that it can pass 0xFFFF and end the loop; lone
    // surrogates are among the values tried.
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        const QString text = QStringLiteral("Ab") + QChar(char16_t(c)) + QStringLiteral("Z");
        const QString expected = text.toLower();
        ASSERT_EQ(toLowerText(text), expected) << "U+" << std::hex << unsigned(c);
        ASSERT_EQ(toLowerText(QString(text)), expected) << "U+" << std::hex << unsigned(c) << ", in its own buffer";
    }
    const QString lower = QString::fromLatin1("already lower");
    EXPECT_TRUE(toLowerText(lower).isSharedWith(lower)) << "nothing to change: no copy";
}

TEST(TextRules, NormalizeSingleLineTextFoldsControlRuns)
{
    // The literal is split after \x01 because the A that follows would be read as another hex
    // digit. The tab and two line feeds become one space; what the outer control characters leave
    // is trimmed.
    EXPECT_EQ(normalizeSingleLineText(QStringLiteral("\x01" "Amazing\t\n\nGrace\r\n")), QStringLiteral("Amazing Grace"));
    // The two U+007F fold into one space, and the ordinary space after them is kept, hence two.
    EXPECT_EQ(normalizeSingleLineText(QStringLiteral("a\x7F\x7F b")), QStringLiteral("a  b"));
    EXPECT_EQ(normalizeSingleLineText(QString(QChar(0xFEFF)) + QStringLiteral(" x ")), QStringLiteral("x"));
    // U+0085 is white space but not a control character of the single-line rule.
    EXPECT_EQ(normalizeSingleLineText(QStringLiteral("a") + QChar(0x0085) + QStringLiteral("b")),
              QStringLiteral("a") + QChar(0x0085) + QStringLiteral("b"));
}

TEST(TextRules, TrimViewSharesTheTextItTrims)
{
    const QString text = QString(QChar(0xFEFF)) + QStringLiteral(" {key: G}\r");
    const QStringView view = trimTextView(text);
    EXPECT_EQ(view, QStringLiteral("{key: G}"));
    // The view starts two characters in, past U+FEFF and the space, inside the text's own buffer,
    // so the text must outlive it.
    EXPECT_EQ(view.data(), text.constData() + 2);
    EXPECT_TRUE(trimTextView(u" \t ").isEmpty());
}
