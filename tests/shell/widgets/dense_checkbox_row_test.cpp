/*
 * Checks a checkbox row that never changes its own value: a click only asks the owner, and the box
 * changes when the owner calls setValue.
 */
#include "shell/widgets/dense_checkbox_row.h"

#include "fakes/virtual_clock.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A row whose owner records every asked value and answers only when told.
struct DenseRowOwner {
    // The callback captures this and writes to asked, and the row is given clock, so both are
    // declared before row.
    explicit DenseRowOwner(bool enabled)
        : row(DenseCheckboxRow::Config{false, [this](bool value) { asked << value; }, {}, {}, new QLabel(QStringLiteral("Label text")),
                                       enabled, {}},
              clock)
    {
        row.resize(240, 32);
        row.show();
        // A widget has keyboard focus only in the active window, which the focus check relies on.
        QApplication::setActiveWindow(&row);
    }
    void clickLabel() { QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(row.width() - 10, row.height() / 2)); }

    VirtualClock clock;
    QList<bool> asked;
    DenseCheckboxRow row;
};

TEST(DenseCheckboxRow, ClicksAskTheOwnerAndTheRowShowsOnlyWhatItIsGiven)
{
    DenseRowOwner owner(true);
    owner.clickLabel();
    EXPECT_EQ(owner.asked, QList<bool>{true}) << "a click on the label asks for the opposite value";
    EXPECT_FALSE(owner.row.checkBox()->isChecked()) << "the row waits for its owner";
    EXPECT_TRUE(owner.row.checkBox()->hasFocus());

    // The owner now grants the value. The next click on the box asks for false, gets no answer,
    // and the box stays checked.
    owner.row.setValue(true);
    QTest::mouseClick(owner.row.checkBox(), Qt::LeftButton);
    EXPECT_EQ(owner.asked, (QList<bool>{true, false})) << "the box passes its new value";
    EXPECT_TRUE(owner.row.checkBox()->isChecked());
}

TEST(DenseCheckboxRow, ADisabledRowIgnoresClicks)
{
    DenseRowOwner owner(false);
    owner.clickLabel();
    // Both ways in are tried, the label and the box itself, as each takes its own path to the
    // owner.
    QTest::mouseClick(owner.row.checkBox(), Qt::LeftButton);
    EXPECT_TRUE(owner.asked.isEmpty());
    EXPECT_FALSE(owner.row.checkBox()->isEnabled());
}

} // namespace
