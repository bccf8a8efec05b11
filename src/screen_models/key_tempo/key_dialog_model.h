#pragma once

#include <QString>
#include <QtCore/qnamespace.h>
#include <optional>

// A key the dialog's own handler acts on.
enum class KeyDialogKey { stepUp, stepDown, toggleMinor };

// + (also = and the keypad's +) steps up, - (also the keypad's) steps down, M flips major and minor;
// none for any other key or with Ctrl, Alt or Meta held, which travel on.
std::optional<KeyDialogKey> keyDialogKeyFor(int key, Qt::KeyboardModifiers modifiers);

// The key dialog's state: one of the twelve pitch classes (0 is C) and major or minor. It opens on
// the root of the given key (C when there is none or it is no note), minor only for a quality of
// exactly "m"; it shows the key spelled with sharps.
class KeyDialogModel {
public:
    explicit KeyDialogModel(const std::optional<QString> &initialKey);

    int pitchClass() const { return m_pitchClass; }
    bool minor() const { return m_minor; }
    // The shown key: the sharp spelling of the pitch class, with "m" when minor.
    QString keyText() const;

    void step(int delta);
    void setMinor(bool minor) { m_minor = minor; }
    void apply(KeyDialogKey key);

    // What Save answers: the initial key as given while pitch class and mode are unchanged (a Bb
    // saved untouched stays Bb), else the shown key; an initial text without a note is not kept.
    QString result() const;

private:
    std::optional<QString> m_initial;
    int m_initialPitchClass = 0;
    bool m_initialMinor = false;
    bool m_spelledKey = false; // the initial text has a root note
    int m_pitchClass = 0;
    bool m_minor = false;
};
