/*
 * Checks that capo and tuning lines survive when page furniture is stripped, and that a second
 * function rewrites them as ChordPro directives. What a capo line becomes depends on whether it
 * stands above or below the first section label.
 */
#include "chart/convert/capo_and_tuning_lines.h"
#include "chart/convert/page_furniture.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(CapoAndTuningLines, AboveTheFirstLabelAPlainFretIsTheCapoAndAnythingElseAComment)
{
    // A line that gives nothing beyond the fret yields its bare number, so "2nd" becomes 2.
    // Further words such as "(or none)" would be lost that way, so the whole line is kept as a
    // comment.
    const std::pair<QString, QString> cases[] = {
        {u"Capo on 2nd fret"_qs, u"{capo: 2}"_qs},
        {u"Capo 1st Fret"_qs, u"{capo: 1}"_qs},
        {u"capo: 3rd fret"_qs, u"{capo: 3}"_qs},
        {u"  Capo: 3  "_qs, u"{capo: 3}"_qs},
        {u"Capo on fret 12"_qs, u"{capo: 12}"_qs},
        {u"Capo: 2nd fret (or none)"_qs, u"{comment: Capo: 2nd fret (or none)}"_qs},
        {u"Capo: none"_qs, u"{comment: Capo: none}"_qs},
        {u"Tuning: DADGAD"_qs, u"{comment: Tuning: DADGAD}"_qs},
        {u"Tuning: CGCFCe"_qs, u"{comment: Tuning: CGCFCe}"_qs},
        // Lines that were never dropped as a page's furniture stay as they are.
        {u"Capo 2"_qs, u"Capo 2"_qs},
        {u"Key: G"_qs, u"Key: G"_qs},
    };
    for (const auto &[line, chartLine] : cases)
        EXPECT_EQ(capoAndTuningLinesAsDirectives(line + u"\n[Verse 1]\nla"_qs), chartLine + u"\n[Verse 1]\nla"_qs) << line.toStdString();
}

TEST(CapoAndTuningLines, AfterALabelTheCapoIsACommentSoThatItEndsNoSection)
{
    EXPECT_EQ(capoAndTuningLinesAsDirectives(u"[Verse 1]\nCapo: 3\nla"_qs), u"[Verse 1]\n{comment: Capo: 3}\nla"_qs);
    // Text without such a line must come back identical, its "\r\n" endings included.
    const QString untouched = u"G C\r\nHello\r\n"_qs;
    EXPECT_EQ(capoAndTuningLinesAsDirectives(untouched), untouched);
}

TEST(CapoAndTuningLines, ThePageFurnitureCutKeepsThemAboveAndInsideTheSong)
{
    EXPECT_EQ(stripPageFurniture(u"Tabs\nCapo: 2nd fret\nTuning: E A D G B E\nDifficulty: novice\n\nG   C\nHello world\nCapo 3rd fret"_qs),
              u"Capo: 2nd fret\nTuning: E A D G B E\nG   C\nHello world\nCapo 3rd fret"_qs);
}
