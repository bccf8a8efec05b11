/*
 * Checks the model behind a key picker: how a written key is read, how steps and the mode switch
 * move it, and which text saving gives back. The model shows sharps only, whatever spelling it
 * opened with, but returns the original text when the key ends where it began. A separate function
 * maps key presses to the actions that the model applies.
 */
#include "screen_models/key_tempo/key_dialog_model.h"

#include <gtest/gtest.h>

TEST(KeyDialogModel, OpensOnTheRootAndModeOfTheGivenKey)
{
    struct Case {
        std::optional<QString> initial;
        QString shown;
        int pitchClass;
    };
    // Only a lone "m" or "M" after the root means minor: "Amaj7" and "Amin" both open as A major.
    // Pitch classes count semitones from C = 0, so Cb wraps to 11 and E# is 5.
    const Case cases[] = {
        {"Bbm", "A#m", 10}, {"Am", "Am", 9}, {"AM", "Am", 9}, {"Amaj7", "A", 9}, {"Amin", "A", 9}, {"Cb", "B", 11}, {"E#m", "Fm", 5},
        // Nothing, or no note: C major.
        {std::nullopt, "C", 0}, {"", "C", 0}, {"N.C.", "C", 0}, {"H", "C", 0},
    };
    for (const Case &c : cases) {
        const KeyDialogModel model(c.initial);
        EXPECT_EQ(model.keyText(), c.shown) << c.initial.value_or("(none)").toStdString();
        EXPECT_EQ(model.pitchClass(), c.pitchClass) << c.initial.value_or("(none)").toStdString();
    }
}

TEST(KeyDialogModel, StepsRoundTheTwelveKeysAndFlipsTheMode)
{
    KeyDialogModel bFlatMinor(QStringLiteral("Bbm"));
    bFlatMinor.apply(KeyDialogKey::stepUp);
    EXPECT_EQ(bFlatMinor.keyText(), "Bm");
    // One step up was already taken, so these eleven complete the circle of twelve and land on A#
    // again.
    for (int step = 0; step < 11; ++step)
        bFlatMinor.apply(KeyDialogKey::stepUp);
    EXPECT_EQ(bFlatMinor.keyText(), "A#m");

    KeyDialogModel none(std::nullopt);
    none.apply(KeyDialogKey::toggleMinor);
    EXPECT_EQ(none.keyText(), "Cm");
    none.apply(KeyDialogKey::stepDown);
    EXPECT_EQ(none.keyText(), "Bm");
    // 25 steps down are two full circles and one more: from B (11) to A# (10), with the mode kept.
    none.step(-25);
    EXPECT_EQ(none.keyText(), "A#m");
}

TEST(KeyDialogModel, SavingAnUnchangedKeyKeepsItsSpelling)
{
    struct Case {
        std::optional<QString> initial;
        int steps;
        bool flipMode;
        QString saved;
    };
    // Saving compares the key reached with the opening one, not whether steps were taken. "Amaj7"
    // therefore survives whole although only "A" is shown, while a changed key is written with
    // sharps.
    const Case cases[] = {
        {"Bb", 0, false, "Bb"},
        {"Bbm", 0, false, "Bbm"},
        {"Amaj7", 0, false, "Amaj7"},
        // Round the circle and back: unchanged, so the written key stays.
        {"Bb", 12, false, "Bb"},
        {"Bb", 1, false, "B"},
        {"Bb", 0, true, "A#m"},
        {"Bbm", 0, true, "A#"},
        {std::nullopt, 0, false, "C"},
        // A text without a note opens at C, and C is what saving answers.
        {"N.C.", 0, false, "C"},
    };
    for (const Case &c : cases) {
        KeyDialogModel model(c.initial);
        model.step(c.steps);
        if (c.flipMode)
            model.apply(KeyDialogKey::toggleMinor);
        EXPECT_EQ(model.result(), c.saved) << c.initial.value_or("(none)").toStdString() << " " << c.steps;
    }
}

TEST(KeyDialogModel, TakesOnlyPlusMinusAndMWithoutCommandModifiers)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<KeyDialogKey> action;
    };
    // Shift and the keypad flag are ignored, and "=" counts as plus. Control or Alt turns the same
    // key into no action, as do Return, Escape and Space, which leaves them for other handling.
    const Case cases[] = {
        {Qt::Key_Plus, Qt::NoModifier, KeyDialogKey::stepUp},
        {Qt::Key_Plus, Qt::ShiftModifier, KeyDialogKey::stepUp},
        {Qt::Key_Plus, Qt::KeypadModifier, KeyDialogKey::stepUp},
        {Qt::Key_Equal, Qt::NoModifier, KeyDialogKey::stepUp},
        {Qt::Key_Minus, Qt::NoModifier, KeyDialogKey::stepDown},
        {Qt::Key_Minus, Qt::KeypadModifier, KeyDialogKey::stepDown},
        {Qt::Key_M, Qt::NoModifier, KeyDialogKey::toggleMinor},
        {Qt::Key_M, Qt::ShiftModifier, KeyDialogKey::toggleMinor},
        {Qt::Key_M, Qt::ControlModifier, std::nullopt},
        {Qt::Key_Plus, Qt::AltModifier, std::nullopt},
        {Qt::Key_Return, Qt::NoModifier, std::nullopt},
        {Qt::Key_Escape, Qt::NoModifier, std::nullopt},
        {Qt::Key_Space, Qt::NoModifier, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(keyDialogKeyFor(c.key, c.modifiers), c.action) << c.key;
}
