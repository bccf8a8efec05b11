/*
 * Checks by table that a text counts as the app's own clipboard export only when the marker comes
 * first.
 */
#include "print/export/clipboard_export.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(ClipboardExport, RecognisesTheMarkerOnlyAtTheStart)
{
    struct Case {
        QString text;
        bool own;
    };
    // Leading spaces, a line break or U+FEFF before the marker are accepted; a directive or a
    // stray letter before it is not, nor is a marker cut short.
    const Case cases[] = {
        {QStringLiteral("  \n# StageQuire chart-view clipboard export\n{title: Blue}"), true},
        {QStringLiteral(u"\uFEFF# StageQuire chart-view clipboard export"), true},
        {QStringLiteral("{title: Blue}\n# StageQuire chart-view clipboard export\n"), false},
        {QStringLiteral("x# StageQuire chart-view clipboard export"), false},
        {QStringLiteral("# StageQuire chart-view clipboard"), false},
        {QString(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isOwnClipboardExport(c.text), c.own) << c.text.toStdString();
}
