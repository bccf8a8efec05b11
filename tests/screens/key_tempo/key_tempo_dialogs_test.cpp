/*
 * Drives the key dialog and the tempo dialog by keyboard and checks both the values on screen and
 * the answer each task returns. A test starts the dialog's task, settles so the widgets exist,
 * presses keys that reach the dialog through the shared key filter, then finishes the task and
 * reads its result. Several tests end by asking the filter for a key again, because handlers left
 * behind by a closed dialog would take keys from the page below.
 */
#include "screens/key_tempo/key_tempo_dialogs.h"

#include "fakes/fake_settings_repository.h"
#include "shell/widgets/elided_label.h"
#include "shell/widgets/stepper_control.h"
#include "support/event_loop.h"
#include "support/shell_fixture.h"
#include "support/started_task.h"
#include "support/widget_grab.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

using namespace std::chrono_literals;

namespace {

class KeyTempoDialogs : public ShellFixture {
protected:
    KeyTempoDialogHost host() { return KeyTempoDialogHost{pages(), pages(), keys, clock, settings}; }
    QWidget *dialogBody(const char *name) { return root.findChild<QWidget *>(QString::fromLatin1(name)); }
    QString stepperValue(const char *name) { return root.findChild<StepperControl *>(QString::fromLatin1(name))->valueText(); }
    // Whether a key-down of the key would be taken by a handler on the app's key filter.
    bool filterTakes(int key)
    {
        // The event goes straight to the filter and not to a widget, so the answer depends on
        // registered handlers alone and not on where the focus is.
        const QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        return keys.dispatch(event);
    }
    void grab(const char *body, const QString &name)
    {
        // The named widget is just the dialog's content; its parent is grabbed so that the picture
        // includes what surrounds it.
        QWidget *panel = dialogBody(body)->parentWidget();
        saveWidgetGrab(*panel, name);
    }

    FakeSettingsRepository settings;
};

} // namespace

TEST_F(KeyTempoDialogs, TheKeyDialogStepsWithItsKeysAndSavesTheShownKey)
{
    StartedTask<std::optional<QString>> dialog(showKeyDialog(host(), QStringLiteral("Bbm")));
    settle();
    ASSERT_NE(dialogBody("keyDialog"), nullptr);
    // The stepper spells with sharps, so Bbm shows as A#m. One step up gives Bm, M turns the minor
    // into the major B, and one step down gives A#.
    EXPECT_EQ(stepperValue("keyStepper"), "A#m");
    grab("keyDialog", QStringLiteral("key_dialog"));
    press(Qt::Key_Plus, Qt::ShiftModifier);
    EXPECT_EQ(stepperValue("keyStepper"), "Bm");
    press(Qt::Key_M);
    EXPECT_EQ(stepperValue("keyStepper"), "B");
    press(Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(stepperValue("keyStepper"), "A#");
    press(Qt::Key_Return);
    ASSERT_TRUE(dialog.finish());
    EXPECT_EQ(dialog.value(), std::optional<QString>("A#"));
    // Its keys went with it.
    settle();
    EXPECT_FALSE(filterTakes(Qt::Key_M));
}

TEST_F(KeyTempoDialogs, AKeySavedUnchangedKeepsItsSpellingAndCancelAnswersNone)
{
    StartedTask<std::optional<QString>> unchanged(showKeyDialog(host(), QStringLiteral("Bb")));
    settle();
    EXPECT_EQ(stepperValue("keyStepper"), "A#");
    // The stepper shows A# but was not moved, so saving hands back the caller's own spelling, Bb.
    // Returning the shown text would rewrite a key the user had not touched.
    press(Qt::Key_Return);
    ASSERT_TRUE(unchanged.finish());
    EXPECT_EQ(unchanged.value(), std::optional<QString>("Bb"));

    StartedTask<std::optional<QString>> cancelled(showKeyDialog(host(), QStringLiteral("Bb")));
    settle();
    press(Qt::Key_Plus, Qt::ShiftModifier);
    press(Qt::Key_Escape);
    ASSERT_TRUE(cancelled.finish());
    // Two optionals are nested: the outer one tells that the task produced a result, the inner one
    // is the dialog's answer, which is empty on cancel.
    ASSERT_TRUE(cancelled.value().has_value());
    EXPECT_EQ(*cancelled.value(), std::nullopt);
    settle();
    EXPECT_FALSE(filterTakes(Qt::Key_Plus));
}

TEST_F(KeyTempoDialogs, DigitsTypedWithoutClickingReplaceTheTempoAndSaveUnclamped)
{
    StartedTask<std::optional<TempoDialogResult>> dialog(showTempoDialog(host(), 120, QStringLiteral("4/4")));
    settle();
    auto *field = root.findChild<QLineEdit *>(QStringLiteral("bpmField"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "120");
    grab("tempoDialog", QStringLiteral("tempo_dialog"));
    // The first digit replaces 120 instead of extending it, so 5, 0, 0 gives 500. That is above
    // the 300 at which tapping stops, which shows that a typed tempo is saved as it stands.
    press(Qt::Key_5);
    press(Qt::Key_0);
    press(Qt::Key_0);
    EXPECT_EQ(field->text(), "500");
    press(Qt::Key_Minus);
    EXPECT_EQ(stepperValue("timeSignatureStepper"), "6/8");
    press(Qt::Key_Return);
    ASSERT_TRUE(dialog.finish());
    ASSERT_TRUE(dialog.value()->has_value());
    EXPECT_EQ((*dialog.value())->bpm, 500);
    EXPECT_EQ((*dialog.value())->timeSignature, "6/8");
    settle();
    EXPECT_FALSE(filterTakes(Qt::Key_T));
}

TEST_F(KeyTempoDialogs, ATypedZeroCannotBeSaved)
{
    StartedTask<std::optional<TempoDialogResult>> dialog(showTempoDialog(host(), 120, QStringLiteral("3/4")));
    settle();
    auto *save = root.findChild<QPushButton *>(QStringLiteral("saveButton"));
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(save->isEnabled());
    // Zero replaces 120 and disables Save, and Return must respect that too, so the task is still
    // running. Typing 7 afterwards makes the tempo valid again and the same key saves it.
    press(Qt::Key_0);
    EXPECT_FALSE(save->isEnabled());
    press(Qt::Key_Return);
    EXPECT_FALSE(dialog.done());
    press(Qt::Key_7);
    EXPECT_TRUE(save->isEnabled());
    press(Qt::Key_Return);
    ASSERT_TRUE(dialog.finish());
    EXPECT_EQ((*dialog.value())->bpm, 7);
    EXPECT_EQ((*dialog.value())->timeSignature, "3/4");
}

TEST_F(KeyTempoDialogs, FlashOnBeatIsStoredAtOnceEvenWhenTheDialogIsCancelled)
{
    StartedTask<std::optional<TempoDialogResult>> dialog(showTempoDialog(host(), std::nullopt, QStringLiteral("12/8")));
    settle();
    // Opened without a tempo there is nothing to save yet, but the flash setting does not depend
    // on Save: it is written on the key press and Escape does not take it back.
    EXPECT_FALSE(root.findChild<QPushButton *>(QStringLiteral("saveButton"))->isEnabled());
    press(Qt::Key_F);
    EXPECT_EQ(settings.values.value(QStringLiteral("metronome_flash_enabled")), "false");
    press(Qt::Key_Escape);
    ASSERT_TRUE(dialog.finish());
    EXPECT_EQ(*dialog.value(), std::nullopt);
    EXPECT_EQ(settings.values.value(QStringLiteral("metronome_flash_enabled")), "false");
}

TEST_F(KeyTempoDialogs, TappingTSetsTheTempoHeldToThreeHundred)
{
    StartedTask<std::optional<TempoDialogResult>> dialog(showTempoDialog(host(), 90, QStringLiteral("4/4")));
    settle();
    auto *field = root.findChild<QLineEdit *>(QStringLiteral("bpmField"));
    press(Qt::Key_T);
    EXPECT_EQ(field->text(), "90");
    // One tap has no interval, so the field kept 90. A second tap 100 ms later means 60000 / 100 =
    // 600 beats a minute, which is held to 300.
    clock.advance(100ms);
    press(Qt::Key_T);
    EXPECT_EQ(field->text(), "300");
    auto *reset = root.findChild<QPushButton *>(QStringLiteral("resetButton"));
    ASSERT_TRUE(reset->isEnabled());
    // Reset returns to the tempo the dialog was opened with, 90, and then disables itself because
    // nothing differs any more.
    reset->click();
    settle();
    EXPECT_EQ(field->text(), "90");
    EXPECT_FALSE(reset->isEnabled());
    press(Qt::Key_Escape);
    ASSERT_TRUE(dialog.finish());
}
