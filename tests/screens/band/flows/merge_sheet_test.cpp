/*
 * Shows the merge sheet for a local band on a clock that the tests move by hand, and checks which
 * band it answers with. open() starts the sheet and keeps its unfinished task in `answer`; a test
 * then presses keys or clicks pills, calls finish() and reads the result. The button and the pills
 * are looked up in the top route, so open() has to run first.
 */
#include "screens/band/flows/merge_sheet.h"

#include "shell/widgets/choice_pill.h"
#include "support/shell_fixture.h"
#include "support/started_task.h"
#include "support/widget_grab.h"

#include <QLabel>
#include <QPushButton>

namespace {

using namespace std::chrono_literals;

Band sheetBand(const char *id, const char *name, const char *code = "ABC123")
{
    return Band(Band::Fields{QString::fromLatin1(id), QString::fromUtf8(name), QString::fromLatin1(code), {}, {}, {}, false});
}

class MergeSheetTest : public ShellFixture {
protected:
    void open(std::vector<Band> targets, const QString &preferred = QString())
    {
        LocalBandMergeOffer offer{sheetBand("local", "Garage", "LOCAL1"), 12, 2, std::move(targets), {}};
        // Matches are recorded only for the id "duo", so the match line stays hidden for "trio"
        // and counts 3 songs once "duo" is chosen.
        offer.duplicatesByTarget.insert(QStringLiteral("duo"), 3);
        answer.emplace(showLocalBandMergeSheet(pages(), clock, preferred, offer));
        settle();
    }
    QPushButton *confirm() { return topRoute()->findChild<QPushButton *>(QStringLiteral("confirmButton")); }

    // Empty until open() runs. The inner optional is nullopt when the user leaves the sheet
    // without merging.
    std::optional<StartedTask<std::optional<Band>>> answer;
};

} // namespace

TEST_F(MergeSheetTest, YMergesOnlyOnceTheSheetHasBeenOpen400Ms)
{
    open({sheetBand("wedding", "Wedding Band")});
    EXPECT_TRUE(topRoute()->findChildren<ChoicePill *>().isEmpty()) << "one target needs no choice";
    EXPECT_EQ(confirm()->text(), QStringLiteral("Add to Wedding Band (Y)"));
    // 399 ms is the last moment at which Y is still ignored; the single millisecond added below
    // reaches 400.
    clock.advance(399ms);
    press(Qt::Key_Y);
    press(Qt::Key_Return);
    EXPECT_FALSE(answer->done()) << "too early for Y; Enter never confirms";
    clock.advance(1ms);
    press(Qt::Key_Y);
    ASSERT_TRUE(answer->finish());
    ASSERT_TRUE(answer->value() && *answer->value());
    EXPECT_EQ((*answer->value())->id(), QStringLiteral("wedding"));
}

TEST_F(MergeSheetTest, PillsChooseTheTargetAndEscKeepsTheBandsSeparate)
{
    root.resize(1000, 700);
    // "garage " differs from the local "Garage" only in case and a trailing blank, and its button
    // text gains "(shared)". That blank plus the separator makes the two spaces expected further
    // down.
    open({sheetBand("wedding", "Wedding Band"), sheetBand("duo", "garage "), sheetBand("trio", "Trio")}, QStringLiteral("trio"));
    const QList<ChoicePill *> pills = topRoute()->findChildren<ChoicePill *>(QStringLiteral("mergeTarget"));
    ASSERT_EQ(pills.size(), 3);
    EXPECT_TRUE(pills[2]->isSelected()) << "the active band comes first";
    EXPECT_EQ(confirm()->text(), QStringLiteral("Add to Trio (Y)"));
    EXPECT_FALSE(topRoute()->findChild<QLabel *>(QStringLiteral("mergeMatchLine"))->isVisible());

    pills[1]->click();
    settle();
    EXPECT_TRUE(pills[1]->isSelected());
    EXPECT_FALSE(pills[2]->isSelected());
    EXPECT_EQ(confirm()->text(), QStringLiteral("Add to garage  (shared) (Y)"));
    auto *matches = topRoute()->findChild<QLabel *>(QStringLiteral("mergeMatchLine"));
    EXPECT_TRUE(matches->isVisible());
    EXPECT_EQ(matches->text(), QStringLiteral("3 songs already have a match in garage . Both copies are kept - nothing is replaced."));
    EXPECT_LE(topRoute()->width(), root.width());
    clock.advance(std::chrono::milliseconds(ChoicePill::kChangeMs));
    settle();
    saveWidgetGrab(root, QStringLiteral("merge_sheet"));

    press(Qt::Key_Escape);
    ASSERT_TRUE(answer->finish());
    EXPECT_EQ(*answer->value(), std::nullopt);
}
