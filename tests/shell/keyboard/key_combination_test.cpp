/*
 * Checks how Qt key events are reduced to a KeyCombination, the value that shortcuts are compared
 * by. A parameterised table covers the translation through KeyPress::fromEvent, and the plain
 * tests use KeyPress::fromQt to check exact modifier matching and the separate keypad mark. The
 * result must not depend on whether the platform reports a symbol or the key it sits on.
 */
#include "shell/keyboard/key_combination.h"

#include "support/qt_printers.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

// One event as Qt delivers it and the identity expected from it. The repeat flag is kept apart
// from the combination, so a held key still equals its binding.
struct NormalisationCase {
    const char *name;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    bool autoRepeat;
    KeyCombination expected;
    bool expectedRepeat;
};

// Prints the case name in GoogleTest's messages in place of the raw bytes of the struct.
void PrintTo(const NormalisationCase &c, std::ostream *os)
{
    *os << c.name;
}

class KeyNormalisation : public ::testing::TestWithParam<NormalisationCase> {};

TEST_P(KeyNormalisation, turnsQtKeyEventsIntoKeyIdentities)
{
    const NormalisationCase &c = GetParam();
    // The event text is left empty, so the identity has to come from the key code and the
    // modifiers.
    const QKeyEvent event(QEvent::KeyPress, c.qtKey, c.modifiers, QString(), c.autoRepeat);
    const KeyPress press = KeyPress::fromEvent(event);
    EXPECT_EQ(press.combination, c.expected) << c.name;
    EXPECT_EQ(press.isRepeat, c.expectedRepeat) << c.name;
}

using K = KeyCombination;
const Qt::KeyboardModifiers kNone = Qt::NoModifier;
const Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const Qt::KeyboardModifiers kKeypad = Qt::KeypadModifier;

// A symbol typed with Shift becomes its base key plus Shift: Key_Question gives Shift and
// Key_Slash, even when the event reports no Shift. The keypad flag prevents that for plus, which
// stays Key_Plus, whereas the main one becomes Shift and Key_Equal. Letters need no such step,
// since Qt reports Key_V with or without Shift. Return and the keypad's Enter remain two keys, so
// a shortcut meant for both has to bind both.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyNormalisation,
    ::testing::Values(
        NormalisationCase{"slash", Qt::Key_Slash, kNone, false, K::plain(Qt::Key_Slash), false},
        NormalisationCase{"question mark is Shift+/", Qt::Key_Question, kShift, false, K::shifted(Qt::Key_Slash), false},
        NormalisationCase{"question mark without a reported Shift", Qt::Key_Question, kNone, false,
                          K::shifted(Qt::Key_Slash), false},
        NormalisationCase{"Ctrl+Shift+/ arriving as Ctrl+?", Qt::Key_Question, kCtrl | kShift, false,
                          K::ctrlShift(Qt::Key_Slash), false},
        NormalisationCase{"tilde is Shift+backquote", Qt::Key_AsciiTilde, kShift, false,
                          K::shifted(Qt::Key_QuoteLeft), false},
        NormalisationCase{"plus is Shift+=", Qt::Key_Plus, kShift, false, K::shifted(Qt::Key_Equal), false},
        NormalisationCase{"underscore is Shift+-", Qt::Key_Underscore, kShift, false, K::shifted(Qt::Key_Minus), false},
        NormalisationCase{"exclamation is Shift+1", Qt::Key_Exclam, kShift, false, K::shifted(Qt::Key_1), false},
        NormalisationCase{"backtab is Shift+Tab", Qt::Key_Backtab, kShift, false, K::shifted(Qt::Key_Tab), false},
        NormalisationCase{"keypad plus stays plus", Qt::Key_Plus, kKeypad, false, K::plain(Qt::Key_Plus), false},
        NormalisationCase{"keypad digit drops the keypad flag", Qt::Key_7, kKeypad, false, K::plain(Qt::Key_7), false},
        NormalisationCase{"keypad Enter stays its own key", Qt::Key_Enter, kKeypad | kCtrl, false,
                          K::ctrl(Qt::Key_Enter), false},
        NormalisationCase{"Ctrl+Enter", Qt::Key_Return, kCtrl, false, K::ctrl(Qt::Key_Return), false},
        NormalisationCase{"Shift+V keeps the letter", Qt::Key_V, kShift, false, K::shifted(Qt::Key_V), false},
        NormalisationCase{"Alt is kept so it never matches", Qt::Key_F, Qt::AltModifier, false,
                          KeyCombination{Qt::Key_F, false, false, true, false}, false},
        NormalisationCase{"Meta is kept so it never matches", Qt::Key_F, Qt::MetaModifier, false,
                          KeyCombination{Qt::Key_F, false, false, false, true}, false},
        NormalisationCase{"auto-repeat is reported and matches", Qt::Key_Down, kNone, true, K::plain(Qt::Key_Down),
                          true}));

TEST(KeyCombination, matchesOnlyWithExactlyTheNamedModifiers)
{
    // Equality covers every modifier in the combination, so an extra Shift or Alt is as much a
    // mismatch as a missing Ctrl. This keeps Ctrl+Shift+Z free for a binding of its own.
    const KeyCombination ctrlZ = K::ctrl(Qt::Key_Z);
    EXPECT_EQ(KeyPress::fromQt(Qt::Key_Z, kCtrl).combination, ctrlZ);
    EXPECT_FALSE(KeyPress::fromQt(Qt::Key_Z, kCtrl | kShift).combination == ctrlZ);
    EXPECT_FALSE(KeyPress::fromQt(Qt::Key_Z, kCtrl | Qt::AltModifier).combination == ctrlZ);
    EXPECT_FALSE(KeyPress::fromQt(Qt::Key_Z, kNone).combination == ctrlZ);
    // The keypad flag is not part of the combination, so it does not prevent the match.
    EXPECT_EQ(KeyPress::fromQt(Qt::Key_Z, kCtrl | kKeypad).combination, ctrlZ);
}

// The combination drops the keypad flag, so KeyPress carries it separately for code that has to
// tell the two 7 keys apart.
TEST(KeyCombination, aKeypadKeyStaysKnownAsOne)
{
    EXPECT_TRUE(KeyPress::fromQt(Qt::Key_7, kKeypad).keypad);
    EXPECT_FALSE(KeyPress::fromQt(Qt::Key_7, kNone).keypad);
    // A key that was translated to its base key must not be marked as a keypad key by that step.
    EXPECT_FALSE(KeyPress::fromQt(Qt::Key_Exclam, kShift).keypad);
}

} // namespace
