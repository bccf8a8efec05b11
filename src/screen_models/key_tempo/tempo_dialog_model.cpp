/*
 * Keeps the tempo dialog's text, entered tempo, time signature and flash setting, and emits a
 * change signal after each update. Typing and tapping both feed the entered tempo, which takes
 * precedence over the initial one when the result is built. The flash setting goes its own way: it
 * is read and written through the settings repository, apart from the dialog's result.
 */
#include "screen_models/key_tempo/tempo_dialog_model.h"

#include "common/async/fire_and_forget.h"
#include "common/text.h"
#include "data/repository/settings_repository.h"
#include "screen_models/metronome/metronome_host.h"

#include <QPointer>
#include <cmath>
#include <limits>

std::optional<TempoDialogKey> tempoDialogKeyFor(int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    // Qt numbers the digit keys consecutively, so a range test covers all ten.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return TempoDialogKey::digit;
    switch (key) {
    case Qt::Key_T: return TempoDialogKey::tap;
    case Qt::Key_Plus:
    case Qt::Key_Equal: return TempoDialogKey::timeSignatureUp;
    case Qt::Key_Minus: return TempoDialogKey::timeSignatureDown;
    case Qt::Key_F: return TempoDialogKey::toggleFlash;
    default: return std::nullopt;
    }
}

TempoDialogModel::TempoDialogModel(const Clock &clock, SettingsRepository &settings, std::optional<qint64> initialBpm,
                                   const QString &timeSignature, QObject *parent)
    : QObject(parent), m_settings(settings), m_tapTempo(clock), m_initialBpm(initialBpm),
      m_fieldText(initialBpm ? QString::number(*initialBpm) : QString())
{
    // A time signature outside the list matches nothing and leaves index 0, "4/4".
    for (std::size_t at = 0; at < kTimeSignatures.size(); ++at) {
        if (timeSignature == QLatin1String(kTimeSignatures[at]))
            m_timeSignatureIndex = static_cast<int>(at);
    }
}

std::optional<double> TempoDialogModel::displayBpm() const
{
    if (m_enteredBpm)
        return m_enteredBpm;
    return m_initialBpm ? std::optional<double>(static_cast<double>(*m_initialBpm)) : std::nullopt;
}

std::optional<TempoDialogResult> TempoDialogModel::result() const
{
    const std::optional<double> shown = displayBpm();
    if (!shown)
        return std::nullopt;
    const double bpm = std::round(*shown);
    // The range is checked before the cast to int, because converting a double that does not fit
    // is undefined. The negated comparison would also refuse a NaN.
    if (!(bpm > 0) || bpm > std::numeric_limits<int>::max())
        return std::nullopt;
    return TempoDialogResult{static_cast<int>(bpm), timeSignature()};
}

void TempoDialogModel::setFieldText(const QString &text)
{
    m_fieldText = text;
    const std::optional<qint64> typed = parseIntText(trimTextView(text));
    // Text that does not parse as a whole number clears the entered tempo, so the shown tempo
    // falls back to the initial one.
    m_enteredBpm = typed ? std::optional<double>(static_cast<double>(*typed)) : std::nullopt;
    emit changed();
}

void TempoDialogModel::typeDigit(QChar digit, bool fieldFocused)
{
    // With "12" in the field, typing 0 gives "120" when focused and "0" when not.
    setFieldText(fieldFocused ? m_fieldText + digit : QString(digit));
}

void TempoDialogModel::tap()
{
    const std::optional<double> tapped = m_tapTempo.tap();
    if (!tapped) {
        m_enteredBpm.reset();
        emit changed();
        return;
    }
    const double held = std::clamp(*tapped, kSlowestTap, kFastestTap);
    m_enteredBpm = held;
    // The text is set directly, because setFieldText would parse it back and lose the fraction. A
    // tap of 119.6 is kept as 119.6 and shown as "120", which is also what the result rounds to. A
    // tap of 350 is held to 300 first.
    m_fieldText = QString::number(std::lround(held));
    emit changed();
}

void TempoDialogModel::reset()
{
    m_tapTempo.reset();
    m_enteredBpm.reset();
    m_fieldText = m_initialBpm ? QString::number(*m_initialBpm) : QString();
    emit changed();
}

void TempoDialogModel::stepTimeSignature(int delta)
{
    const int count = static_cast<int>(kTimeSignatures.size());
    // Wraps both ways: from index 0, a step of -1 gives -1 + 4 = 3, "6/8".
    m_timeSignatureIndex = ((m_timeSignatureIndex + delta) % count + count) % count;
    emit changed();
}

void TempoDialogModel::setFlashEnabled(bool enabled)
{
    m_flash = enabled;
    fireAndForget(m_settings.setBool(QString::fromLatin1(MetronomeHost::kFlashEnabledKey), enabled), QStringLiteral("metronome flash"));
    emit changed();
}

Task<> TempoDialogModel::loadFlashEnabled()
{
    // The dialog may close during the read. The guarded pointer turns null when the object is
    // destroyed, so members are touched after the wait only through it.
    QPointer<TempoDialogModel> self(this);
    Task<std::optional<bool>> read = m_settings.getBool(QString::fromLatin1(MetronomeHost::kFlashEnabledKey));
    const std::optional<bool> stored = co_await read;
    // With nothing stored, the flash keeps the value it already has.
    if (!self || !stored)
        co_return;
    self->m_flash = *stored;
    emit self->changed();
}
