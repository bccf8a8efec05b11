/*
 * Turns Qt's key codes and modifier flags into the KeyPress that key maps are searched with.
 * fromEvent unpacks the event for fromQt, which copies the flags and then folds shifted
 * punctuation onto its base key through unshiftedKey. A binding for main-keyboard input must
 * therefore name the base key with Shift, because the shifted symbol itself does not come out of
 * this path.
 */
#include "shell/keyboard/key_combination.h"

#include <QKeyEvent>

namespace {

// Shifted punctuation of the US layout, which the bindings name by their unshifted key.
int unshiftedKey(int key)
{
    switch (key) {
    case Qt::Key_Exclam: return Qt::Key_1;
    case Qt::Key_At: return Qt::Key_2;
    case Qt::Key_NumberSign: return Qt::Key_3;
    case Qt::Key_Dollar: return Qt::Key_4;
    case Qt::Key_Percent: return Qt::Key_5;
    case Qt::Key_AsciiCircum: return Qt::Key_6;
    case Qt::Key_Ampersand: return Qt::Key_7;
    case Qt::Key_Asterisk: return Qt::Key_8;
    case Qt::Key_ParenLeft: return Qt::Key_9;
    case Qt::Key_ParenRight: return Qt::Key_0;
    case Qt::Key_Underscore: return Qt::Key_Minus;
    case Qt::Key_Plus: return Qt::Key_Equal;
    case Qt::Key_BraceLeft: return Qt::Key_BracketLeft;
    case Qt::Key_BraceRight: return Qt::Key_BracketRight;
    case Qt::Key_Bar: return Qt::Key_Backslash;
    case Qt::Key_Colon: return Qt::Key_Semicolon;
    case Qt::Key_QuoteDbl: return Qt::Key_Apostrophe;
    case Qt::Key_Less: return Qt::Key_Comma;
    case Qt::Key_Greater: return Qt::Key_Period;
    case Qt::Key_Question: return Qt::Key_Slash;
    case Qt::Key_AsciiTilde: return Qt::Key_QuoteLeft;
    // Qt reports Shift+Tab as Backtab; folding it here lets a Shift+Tab binding match.
    case Qt::Key_Backtab: return Qt::Key_Tab;
    // Zero tells fromQt to keep the key and the Shift flag as they came.
    default: return 0;
    }
}

} // namespace

KeyPress KeyPress::fromQt(int qtKey, Qt::KeyboardModifiers modifiers, bool isRepeat)
{
    KeyPress press;
    press.isRepeat = isRepeat;
    // Kept beside the combination, not in it, so it takes no part in equality or hashing.
    press.keypad = modifiers.testFlag(Qt::KeypadModifier);
    KeyCombination &combination = press.combination;
    combination.key = qtKey;
    combination.control = modifiers.testFlag(Qt::ControlModifier);
    combination.shift = modifiers.testFlag(Qt::ShiftModifier);
    combination.alt = modifiers.testFlag(Qt::AltModifier);
    combination.meta = modifiers.testFlag(Qt::MetaModifier);
    // Keypad "+" or "*" are keys of their own, not shifted punctuation.
    if (!modifiers.testFlag(Qt::KeypadModifier)) {
        // Key_Question becomes Key_Slash with Shift set, which equals
        // KeyCombination::shifted(Qt::Key_Slash).
        if (const int base = unshiftedKey(qtKey)) {
            combination.key = base;
            combination.shift = true;
        }
    }
    return press;
}

KeyPress KeyPress::fromEvent(const QKeyEvent &event)
{
    return fromQt(event.key(), event.modifiers(), event.isAutoRepeat());
}
