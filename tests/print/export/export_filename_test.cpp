/*
 * Checks how a song title becomes an export file name: sanitizeFilename makes it acceptable to
 * file systems, and uniqueFilename sanitizes, adds the extension and numbers the name if it is
 * taken. Taken names are compared whole, extension included.
 */
#include "print/export/export_filename.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(ExportFilename, SanitizesNamesForEveryFileSystem)
{
    struct Case {
        QString name;
        QString safe;
    };
    // Unwanted characters are replaced one for one, so the run >|" gives three underscores.
    // Replacement comes before trimming: the control characters in "\x01\n" become "__" and
    // survive, while "..." is trimmed to nothing and falls back to Untitled.
    const Case cases[] = {
        {QStringLiteral("AC/DC: Live?"), QStringLiteral("AC_DC_ Live_")},
        {QStringLiteral("  Song. . "), QStringLiteral("Song")},
        {QStringLiteral("..."), QStringLiteral("Untitled")},
        {QString(), QStringLiteral("Untitled")},
        {QStringLiteral("a\tb"), QStringLiteral("a_b")},
        {QStringLiteral("<a>|\"b\"*\\c"), QStringLiteral("_a___b___c")},
        {QStringLiteral("\x01\n"), QStringLiteral("__")},
        {QStringLiteral(u"\u3000Caf\u00E9 \u2014 Live\u00A0"), QStringLiteral(u"Caf\u00E9 \u2014 Live")},
        {QStringLiteral("v1.0"), QStringLiteral("v1.0")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sanitizeFilename(c.name), c.safe) << c.name.toStdString();
}

TEST(ExportFilename, NumbersNamesAlreadyTakenIgnoringCase)
{
    // Numbering starts at 2, since the unnumbered name counts as the first.
    EXPECT_EQ(uniqueFilename(QStringLiteral("Song"), {QStringLiteral("song.cho")}), QStringLiteral("Song (2).cho"));
    EXPECT_EQ(uniqueFilename(QStringLiteral("Song"), {QStringLiteral("Song.cho"), QStringLiteral("SONG (2).CHO")}),
              QStringLiteral("Song (3).cho"));
    // A .cho file does not block the same name with .pdf.
    EXPECT_EQ(uniqueFilename(QStringLiteral("Song"), {QStringLiteral("song.cho")}, QStringLiteral(".pdf")),
              QStringLiteral("Song.pdf"));
    EXPECT_EQ(uniqueFilename(QStringLiteral("AC/DC"), {}), QStringLiteral("AC_DC.cho"));
    // Percent signs in a name are text, not placeholders.
    EXPECT_EQ(uniqueFilename(QStringLiteral("100%2 %1"), {QStringLiteral("100%2 %1.cho")}), QStringLiteral("100%2 %1 (2).cho"));
    // An export of several songs adds each name it uses.
    QSet<QString> taken;
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        names << uniqueFilename(QStringLiteral("  "), taken);
        // uniqueFilename does not record its result, so without this insert all three songs would
        // get "Untitled.cho".
        taken.insert(names.back());
    }
    EXPECT_EQ(names, QStringList({"Untitled.cho", "Untitled (2).cho", "Untitled (3).cho"}));
}
