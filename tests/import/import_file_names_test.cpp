/*
 * Table tests for two helpers of the import: the splitting of file names into extension, stem and
 * art key, and the guess whether a text is really binary data. Each row carries its input with the
 * expected results, and a failing row is named in the message.
 */
#include "import/art_stem_match.h"
#include "import/looks_binary.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(ImportFileNames, ExtensionStemAndArtKey)
{
    // The strings are UTF-8 and are decoded before use. The art key is the stem trimmed and in
    // lower case: " Intro .jpg" has the stem " Intro " and the key "intro".
    struct Case {
        const char *name;
        const char *extension;
        const char *stem;
        const char *artKey;
    };
    const Case cases[] = {
        {"Song.TXT", "txt", "Song", "song"},
        {" Intro .jpg", "jpg", " Intro ", "intro"},
        {"Night Drive - The Lanterns.pdf", "pdf", "Night Drive - The Lanterns", "night drive - the lanterns"},
        {"archive.tar.gz", "gz", "archive.tar", "archive.tar"},
        // A leading point starts no extension.
        {".txt", "", ".txt", ".txt"},
        {".hidden.cho", "cho", ".hidden", ".hidden"},
        {"README", "", "README", "readme"},
        {"trailing.", "", "trailing", "trailing"},
        {"folder/Sub.PNG", "png", "Sub", "sub"},
        {"ÄRGER.Png", "png", "ÄRGER", "ärger"},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(fileNameExtension(name), QString::fromUtf8(c.extension)) << c.name;
        EXPECT_EQ(fileNameStem(name), QString::fromUtf8(c.stem)) << c.name;
        EXPECT_EQ(artStemKey(name), QString::fromUtf8(c.artKey)) << c.name;
    }
}

TEST(LooksBinary, NulAtOnceOtherControlsAboveOnePercent)
{
    // Puts the controls at positions 0, 3, 6 and so on, so the last one, at 3 * (controls - 1),
    // must lie within the length.
    const auto text = [](qsizetype length, qsizetype controls, char16_t control = 0x01) {
        QString s(length, QLatin1Char('a'));
        for (qsizetype i = 0; i < controls; ++i)
            s[i * 3] = QChar(control);
        return s;
    };
    struct Case {
        const char *name;
        QString text;
        bool binary;
    };
    // The limit is relative: 3 of 300 is exactly 1% and passes, 4 of 300 is above it. One NUL in
    // 500 decides alone, while one other control does not, even at half of the text. The form feed
    // row has 2 controls in 101 units.
    const Case cases[] = {
        {"one NUL", text(500, 1, 0x00), true},
        {"300 units, 4 controls", text(300, 4), true},
        {"300 units, 3 controls (not above 1%)", text(300, 3), false},
        {"100 units, 2 controls", text(100, 2), true},
        {"a single control never", text(2, 1), false},
        {"DEL and form feed count", text(100, 1, 0x7f) + QChar(0x0c), true},
        {"tab, line feed and carriage return do not count", QStringLiteral("\t\n\r\t\n\r"), false},
        {"empty", QString(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(looksBinary(c.text), c.binary) << c.name;
}
