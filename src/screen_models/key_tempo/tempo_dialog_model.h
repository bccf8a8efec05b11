#pragma once

#include "common/async/task.h"
#include "screen_models/key_tempo/tempo_dialog_result.h"
#include "screen_models/metronome/tap_tempo.h"

#include <QChar>
#include <QObject>
#include <QString>
#include <QtCore/qnamespace.h>
#include <array>
#include <optional>

class Clock;
class SettingsRepository;

// A key the tempo dialog's own handler acts on.
enum class TempoDialogKey { digit, tap, timeSignatureUp, timeSignatureDown, toggleFlash };

// Digits (main row and keypad) type into the field, T taps, + (also = and the keypad's +) and -
// step the time signature, F flips flash on beat; none for other keys or with Ctrl, Alt or Meta.
std::optional<TempoDialogKey> tempoDialogKeyFor(int key, Qt::KeyboardModifiers modifiers);

// The tempo dialog's state: the bpm field's text, the tempo last typed or tapped, one of four time
// signatures and flash on beat. A tapped tempo is held to 20..300; a typed one is not clamped, but
// a tempo of 0 (or one too large to hold) is no tempo and cannot be saved.
class TempoDialogModel final : public QObject {
    Q_OBJECT
public:
    static constexpr std::array<const char *, 4> kTimeSignatures{"4/4", "3/4", "2/4", "6/8"};
    static constexpr double kSlowestTap = 20;
    static constexpr double kFastestTap = 300;

    TempoDialogModel(const Clock &clock, SettingsRepository &settings, std::optional<qint64> initialBpm, const QString &timeSignature,
                     QObject *parent = nullptr);

    const QString &fieldText() const { return m_fieldText; }
    const std::optional<double> &enteredBpm() const { return m_enteredBpm; }
    // The entered tempo, else the initial one.
    std::optional<double> displayBpm() const;
    QString timeSignature() const { return QString::fromLatin1(kTimeSignatures[m_timeSignatureIndex]); }
    bool flashEnabled() const { return m_flash; }
    bool canReset() const { return m_enteredBpm.has_value(); }
    bool canSave() const { return result().has_value(); }
    // Save's answer: the shown tempo rounded and the time signature; none without a tempo above 0.
    std::optional<TempoDialogResult> result() const;

    // Every change of the field's text, typed or set.
    void setFieldText(const QString &text);
    // A digit key: it replaces the text when the field is not focused, else it is appended.
    void typeDigit(QChar digit, bool fieldFocused);
    void tap();
    void reset();
    void stepTimeSignature(int delta);
    // Sets flash on beat and stores it at once; a cancelled dialog keeps it.
    void setFlashEnabled(bool enabled);
    // Reads the stored flash setting; the dialog calls it when it opens.
    Task<> loadFlashEnabled();

signals:
    void changed();

private:
    SettingsRepository &m_settings;
    TapTempo m_tapTempo;
    std::optional<qint64> m_initialBpm;
    QString m_fieldText;
    std::optional<double> m_enteredBpm;
    int m_timeSignatureIndex = 0;
    bool m_flash = true;
};
