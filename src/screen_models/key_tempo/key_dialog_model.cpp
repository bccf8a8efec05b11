/*
 * Holds the choice made in a key dialog as a pitch class and a minor flag, and turns it back into
 * key text. The constructor parses the given key and remembers the starting values, key presses
 * are mapped to actions that change the current ones, and the result compares the two pairs.
 */
#include "screen_models/key_tempo/key_dialog_model.h"

#include "chart/chords/chord.h"
#include "chart/chords/pitch_class.h"

std::optional<KeyDialogKey> keyDialogKeyFor(int key, Qt::KeyboardModifiers modifiers)
{
    // Shift is not tested, since many keyboard layouts need it to type a plus.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    switch (key) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: return KeyDialogKey::stepUp;
    case Qt::Key_Minus: return KeyDialogKey::stepDown;
    case Qt::Key_M: return KeyDialogKey::toggleMinor;
    default: return std::nullopt;
    }
}

KeyDialogModel::KeyDialogModel(const std::optional<QString> &initialKey) : m_initial(initialKey)
{
    if (initialKey && !initialKey->isEmpty()) {
        const Chord chord = Chord::parse(*initialKey);
        if (const std::optional<int> root = chord.root() ? pitchClassOf(*chord.root()) : std::nullopt) {
            m_pitchClass = *root;
            m_spelledKey = true;
        }
        m_minor = chord.quality().toLower() == QStringLiteral("m");
    }
    m_initialPitchClass = m_pitchClass;
    m_initialMinor = m_minor;
}

QString KeyDialogModel::keyText() const
{
    return pitchClassName(m_pitchClass) + (m_minor ? QStringLiteral("m") : QString());
}

void KeyDialogModel::step(int delta)
{
    // The remainder of a negative number is negative in C++, so 12 is added before the second one:
    // from 0, a step of -1 gives -1, then 11.
    m_pitchClass = ((m_pitchClass + delta) % 12 + 12) % 12;
}

void KeyDialogModel::apply(KeyDialogKey key)
{
    switch (key) {
    case KeyDialogKey::stepUp: step(+1); break;
    case KeyDialogKey::stepDown: step(-1); break;
    case KeyDialogKey::toggleMinor: m_minor = !m_minor; break;
    }
}

QString KeyDialogModel::result() const
{
    const bool unchanged = m_pitchClass == m_initialPitchClass && m_minor == m_initialMinor;
    // Values are compared, not clicks: Bb stepped up to 11 and back to 10 still answers "Bb". The
    // flag is set only when an initial text exists, which makes the dereference valid.
    if (unchanged && m_spelledKey)
        return *m_initial;
    return keyText();
}
