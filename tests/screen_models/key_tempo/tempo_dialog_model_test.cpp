/*
 * Checks the model behind a tempo dialog, where a tempo can be typed, tapped or left as it was
 * opened. The field text, the save state and the result must agree whichever way the tempo came
 * in. Tap timing comes from a virtual clock, so the gaps are exact and no test waits. The flash
 * setting goes through a fake settings repository, apart from the tempo result.
 */
#include "screen_models/key_tempo/tempo_dialog_model.h"

#include "fakes/fake_settings_repository.h"
#include "fakes/virtual_clock.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The model is declared last because members are built in declaration order: the clock and the
// settings exist before it receives them, and are destroyed after it.
struct TempoDialogFixture {
    explicit TempoDialogFixture(std::optional<qint64> bpm = std::nullopt, QString time = QStringLiteral("4/4")) : model(clock, settings, bpm, time) {}

    VirtualClock clock;
    FakeSettingsRepository settings;
    TempoDialogModel model;
};

} // namespace

TEST(TempoDialogModel, OpensOnTheGivenTempoAndATimeSignatureOfTheList)
{
    // 12/8 and an empty text are not in the list, so both open as 4/4.
    const std::pair<QString, QString> signatures[] = {{"4/4", "4/4"}, {"3/4", "3/4"}, {"2/4", "2/4"}, {"6/8", "6/8"}, {"12/8", "4/4"}, {"", "4/4"}};
    for (const auto &[given, shown] : signatures) {
        TempoDialogFixture dialog(96, given);
        EXPECT_EQ(dialog.model.timeSignature(), shown) << given.toStdString();
        EXPECT_EQ(dialog.model.fieldText(), "96");
        EXPECT_EQ(dialog.model.result()->bpm, 96);
        EXPECT_EQ(dialog.model.result()->timeSignature, shown);
    }
    TempoDialogFixture empty;
    // Without an opening tempo the field is empty rather than 0, and there is no result to save.
    EXPECT_EQ(empty.model.fieldText(), "");
    EXPECT_FALSE(empty.model.canSave());
    EXPECT_EQ(empty.model.result(), std::nullopt);
}

TEST(TempoDialogModel, DigitsTypedBeforeTheFieldHasFocusReplaceTheTempoAndAreNotClamped)
{
    TempoDialogFixture dialog(120);
    // The flag says whether the field has focus. Without it the digit replaces 120 and gives "5";
    // with it the next two are appended and give "500". That is above the 300 at which tapped
    // tempos stop, and it is kept as typed.
    dialog.model.typeDigit(u'5', false);
    EXPECT_EQ(dialog.model.fieldText(), "5");
    dialog.model.typeDigit(u'0', true);
    dialog.model.typeDigit(u'0', true);
    EXPECT_EQ(dialog.model.fieldText(), "500");
    ASSERT_TRUE(dialog.model.result());
    EXPECT_EQ(dialog.model.result()->bpm, 500);
}

TEST(TempoDialogModel, ATempoOfZeroOrNoneCannotBeSaved)
{
    struct Case {
        std::optional<qint64> initial;
        QString typed;
        bool canSave;
    };
    // Zero counts as no tempo, also when it is the opening tempo that an emptied field falls back
    // to.
    const Case cases[] = {
        {120, "0", false},
        {120, "000", false},
        {std::nullopt, "0", false},
        {0, "", false},
        {std::nullopt, "", false},
        // An emptied field falls back to the tempo it opened with.
        {120, "", true},
        {120, "1", true},
        {std::nullopt, "301", true},
        // Larger than a tempo can be held: no tempo rather than a wrapped number.
        {std::nullopt, "99999999999", false},
    };
    for (const Case &c : cases) {
        TempoDialogFixture dialog(c.initial);
        dialog.model.setFieldText(c.typed);
        EXPECT_EQ(dialog.model.canSave(), c.canSave) << c.typed.toStdString();
    }
}

TEST(TempoDialogModel, TappedTemposAreHeldBetweenTwentyAndThreeHundred)
{
    struct Case {
        std::chrono::milliseconds gap;
        QString shown;
    };
    // The tempo is 60000 divided by the gap in milliseconds: 500 gives 120, 1900 gives 31.6 and
    // rounds to 32, 333 gives 180.2 and rounds to 180. A gap of 100 gives 600, which is held at
    // 300.
    const Case cases[] = {{500ms, "120"}, {100ms, "300"}, {1900ms, "32"}, {333ms, "180"}};
    for (const Case &c : cases) {
        TempoDialogFixture dialog(90);
        dialog.model.tap();
        // The first tap of a run has no tempo yet: the field keeps its text.
        EXPECT_EQ(dialog.model.enteredBpm(), std::nullopt);
        EXPECT_EQ(dialog.model.fieldText(), "90");
        dialog.clock.advance(c.gap);
        dialog.model.tap();
        EXPECT_EQ(dialog.model.fieldText(), c.shown) << c.gap.count();
        // The result must carry the tapped tempo as shown, not the opening 90.
        EXPECT_EQ(QString::number(dialog.model.result()->bpm), c.shown);
    }
}

TEST(TempoDialogModel, ResetGoesBackToTheOpeningTempoAndANewTapRun)
{
    TempoDialogFixture dialog(90);
    EXPECT_FALSE(dialog.model.canReset());
    dialog.model.tap();
    dialog.clock.advance(500ms);
    dialog.model.tap();
    ASSERT_TRUE(dialog.model.canReset());
    dialog.model.reset();
    EXPECT_EQ(dialog.model.fieldText(), "90");
    EXPECT_FALSE(dialog.model.canReset());
    // If the reset had kept the earlier taps, this one would follow the last by a measurable gap
    // and give a tempo at once.
    dialog.clock.advance(500ms);
    dialog.model.tap();
    EXPECT_EQ(dialog.model.enteredBpm(), std::nullopt);
}

TEST(TempoDialogModel, TimeSignaturesCycleBothWays)
{
    TempoDialogFixture dialog(120);
    // The order is 4/4, 3/4, 2/4, 6/8, so one step back from the first wraps to the last.
    dialog.model.stepTimeSignature(-1);
    EXPECT_EQ(dialog.model.timeSignature(), "6/8");
    dialog.model.stepTimeSignature(+1);
    EXPECT_EQ(dialog.model.timeSignature(), "4/4");
    for (const char *expected : {"3/4", "2/4", "6/8", "4/4"}) {
        dialog.model.stepTimeSignature(+1);
        EXPECT_EQ(dialog.model.timeSignature(), expected);
    }
}

TEST(TempoDialogModel, FlashIsReadOnOpeningAndStoredAtOnce)
{
    TempoDialogFixture dialog(120);
    // The value is stored after the model was built, and the flag still reads true: the
    // constructor does not load it, and on is the default until loadFlashEnabled runs.
    dialog.settings.values.insert(QStringLiteral("metronome_flash_enabled"), QStringLiteral("false"));
    EXPECT_TRUE(dialog.model.flashEnabled());
    // No event loop runs here, so with this fake the load has to finish within the call. The task
    // stays in a named local until the test ends.
    Task<> load = dialog.model.loadFlashEnabled();
    EXPECT_FALSE(dialog.model.flashEnabled());
    dialog.model.setFlashEnabled(true);
    EXPECT_EQ(dialog.settings.values.value(QStringLiteral("metronome_flash_enabled")), "true");
}

TEST(TempoDialogModel, TakesDigitsTapStepsAndFlashWithoutCommandModifiers)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<TempoDialogKey> action;
    };
    // All digits share one action, so the caller has to take the digit itself from the key press.
    // Control or Meta blocks the action, while the keypad flag does not.
    const Case cases[] = {
        {Qt::Key_0, Qt::NoModifier, TempoDialogKey::digit},
        {Qt::Key_9, Qt::KeypadModifier, TempoDialogKey::digit},
        {Qt::Key_T, Qt::NoModifier, TempoDialogKey::tap},
        {Qt::Key_Plus, Qt::KeypadModifier, TempoDialogKey::timeSignatureUp},
        {Qt::Key_Equal, Qt::NoModifier, TempoDialogKey::timeSignatureUp},
        {Qt::Key_Minus, Qt::NoModifier, TempoDialogKey::timeSignatureDown},
        {Qt::Key_F, Qt::NoModifier, TempoDialogKey::toggleFlash},
        {Qt::Key_5, Qt::ControlModifier, std::nullopt},
        {Qt::Key_T, Qt::MetaModifier, std::nullopt},
        {Qt::Key_Return, Qt::NoModifier, std::nullopt},
        {Qt::Key_Backspace, Qt::NoModifier, std::nullopt},
        {Qt::Key_M, Qt::NoModifier, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tempoDialogKeyFor(c.key, c.modifiers), c.action) << c.key;
}
