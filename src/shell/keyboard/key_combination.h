#pragma once

#include <QHashFunctions>
#include <QString>

class QKeyEvent;

// One trigger key with exact modifier flags; Num Lock and the keypad flag play no part.
struct KeyCombination {
    int key = 0; // a Qt::Key after normalisation (shifted punctuation as its base key)
    bool control = false;
    bool shift = false;
    bool alt = false;
    bool meta = false;

    static KeyCombination plain(int key) { return {key}; }
    static KeyCombination ctrl(int key) { return {key, true}; }
    static KeyCombination shifted(int key) { return {key, false, true}; }
    static KeyCombination ctrlShift(int key) { return {key, true, true}; }

    bool operator==(const KeyCombination &) const = default;
};

inline size_t qHash(const KeyCombination &combination, size_t seed = 0)
{
    const int flags = (combination.control ? 1 : 0) | (combination.shift ? 2 : 0) | (combination.alt ? 4 : 0)
                      | (combination.meta ? 8 : 0);
    return qHashMulti(seed, combination.key, flags);
}

// A key-down or key-repeat as the shortcut maps see it.
struct KeyPress {
    KeyCombination combination;
    bool isRepeat = false;
    // From the numeric keypad: the combination is the same, but a map of main-keyboard digits
    // may refuse it.
    bool keypad = false;

    // The one place where Qt's key events become key identities: shifted punctuation
    // ("?" for Shift+/) becomes its base key with Shift, Backtab becomes Shift+Tab, and
    // the keypad flag is dropped.
    static KeyPress fromEvent(const QKeyEvent &event);
    static KeyPress fromQt(int qtKey, Qt::KeyboardModifiers modifiers, bool isRepeat = false);
};
