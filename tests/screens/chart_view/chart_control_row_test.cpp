#include "screens/chart_view/chart_control_row.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/icon_button.h"
#include "shell/widgets/metadata_pill.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The page's row outside a set: key and tempo pills, the steppers and the save button; each
// callback writes what it was called with and which configuration it came from.
ChartControlRow::Config rowConfig(const QString &steps, bool dirty, const QString &from, QStringList &calls)
{
    ChartControlRow::Config config;
    config.pills.push_back({QStringLiteral("keyPill"), QStringLiteral("Key G → ") + steps, LucideGlyph::listMusic,
                            [&calls, from] { calls << from + QStringLiteral(" key"); }, QStringLiteral("Edit key"), QStringLiteral("K"), QString()});
    config.pills.push_back({QStringLiteral("tempoPill"), QStringLiteral("Tempo"), std::nullopt, {}, {}, {}, {}});
    config.steppers = ChartControlRow::Steppers{steps, QStringLiteral("0"),
                                                [&calls, from](int delta) { calls << from + QStringLiteral(" transpose %1").arg(delta); },
                                                [&calls, from](int delta) { calls << from + QStringLiteral(" capo %1").arg(delta); }, std::nullopt, {}};
    config.save = ChartControlRow::Save{dirty, [&calls, from] { calls << from + QStringLiteral(" save"); }};
    return config;
}

QString pillText(ChartControlRow &row, const char *name)
{
    return row.pillStrip()->findChild<MetadataPill *>(QString::fromLatin1(name))->label()->text();
}

bool saveNamesItsKeys(ChartControlRow &row)
{
    return row.saveButton()->findChild<ShortcutTooltip *>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
}

// Every visible control of the row lies inside it.
bool rowFits(ChartControlRow &row)
{
    for (QWidget *child : row.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible() && !row.rect().contains(child->geometry()))
            return false;
    }
    return true;
}

} // namespace

// A transpose step hands the row the same controls with other texts: they change where they are,
// and the buttons run the newest configuration's callbacks.
TEST(ChartControlRow, ASecondConfigurationWithTheSameControlsChangesTheTextsAndTheCallbacks)
{
    QStringList calls;
    ChartControlRow row;
    row.resize(1200, 60);
    row.show();
    row.setConfig(rowConfig(QStringLiteral("0"), false, QStringLiteral("first"), calls));
    EXPECT_FALSE(row.saveButton()->isEnabled());
    EXPECT_FALSE(saveNamesItsKeys(row));

    struct Step {
        QString steps;
        bool dirty;
        QString from;
        QString saveText;
    };
    const Step steps[] = {
        {QStringLiteral("+1"), true, QStringLiteral("second"), QStringLiteral("Save transpose/capo")},
        {QStringLiteral("+2"), true, QStringLiteral("third"), QStringLiteral("Save transpose/capo")},
        {QStringLiteral("0"), false, QStringLiteral("fourth"), QStringLiteral("Transpose/capo saved")},
    };
    std::optional<int> stepperLeft;
    for (const Step &step : steps) {
        const std::string name = step.from.toStdString();
        calls.clear();
        row.setConfig(rowConfig(step.steps, step.dirty, step.from, calls));
        QApplication::processEvents();
        // The steppers stay where they are while the save control's text changes.
        const int left = row.transposeStepper()->mapTo(&row, QPoint(0, 0)).x();
        EXPECT_EQ(left, stepperLeft.value_or(left)) << name;
        stepperLeft = left;
        // Saved, the control reads as a status, not as a button to press.
        EXPECT_EQ(row.saveButton()->isFlat(), !step.dirty) << name;
        EXPECT_EQ(row.transposeStepper()->valueText(), step.steps) << name;
        EXPECT_EQ(pillText(row, "keyPill"), QStringLiteral("Key G → ") + step.steps) << name;
        EXPECT_EQ(row.saveButton()->text(), step.saveText) << name;
        EXPECT_EQ(row.saveButton()->isEnabled(), step.dirty) << name;
        EXPECT_EQ(saveNamesItsKeys(row), step.dirty) << name;

        row.transposeStepper()->incrementButton()->click();
        row.capoStepper()->decrementButton()->click();
        row.saveButton()->click();
        QStringList expected{step.from + QStringLiteral(" transpose 1"), step.from + QStringLiteral(" capo -1")};
        if (step.dirty)
            expected << step.from + QStringLiteral(" save");
        EXPECT_EQ(calls, expected) << name;
    }
}

// The page answers a step by handing the row a new configuration from inside the click: the
// callback that is running must outlive the configuration it came from.
TEST(ChartControlRow, AStepThatHandsTheRowANewConfigurationFinishesItsCall)
{
    QStringList calls;
    ChartControlRow row;
    row.resize(1200, 60);
    row.show();
    ChartControlRow::Config config = rowConfig(QStringLiteral("0"), false, QStringLiteral("first"), calls);
    const QString afterwards = QStringLiteral("still here after the new configuration");
    config.steppers->onTranspose = [&row, &calls, afterwards](int delta) {
        row.setConfig(rowConfig(QString::number(delta), true, QStringLiteral("second"), calls));
        calls << afterwards;
    };
    row.setConfig(std::move(config));
    row.transposeStepper()->incrementButton()->click();
    EXPECT_EQ(calls, QStringList{afterwards});
    EXPECT_EQ(row.transposeStepper()->valueText(), QStringLiteral("1"));
}

// Too narrow for the steppers' captions, the row drops them; wider again, the next configuration
// brings them back, and at every width the controls stay inside the row.
TEST(ChartControlRow, StepperCaptionsGoWhenTheRowIsNarrowAndComeBackWhenItWidens)
{
    QStringList calls;
    QWidget window;
    auto *row = new ChartControlRow(&window);
    window.show();
    struct Case {
        int width;
        bool captions;
    };
    const Case cases[] = {{1200, true}, {360, false}, {1200, true}, {360, false}};
    int steps = 0;
    for (const Case &c : cases) {
        row->setGeometry(0, 0, c.width, 120);
        ++steps;
        row->setConfig(rowConfig(QString::number(steps), steps % 2 == 1, QStringLiteral("row"), calls));
        QApplication::processEvents();
        EXPECT_EQ(row->transposeStepper()->config().label.isEmpty(), !c.captions) << c.width;
        EXPECT_TRUE(rowFits(*row)) << c.width;
    }
}
