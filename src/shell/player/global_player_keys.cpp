/*
 * Turns key events from the app-wide filter into playback commands. The constructor registers
 * onKey with the filter; for each event onKey takes a fresh picture of the player, menu, focus and
 * YouTube state, lets playerKeyAction choose, and carries out the choice. The player is looked up
 * per event and not stored, so a track loaded or stopped in between is taken into account.
 */
#include "shell/player/global_player_keys.h"

#include "common/async/fire_and_forget.h"
#include "media/reference_player_controller.h"
#include "settings/video_size.h"
#include "shell/keyboard/app_key_filter.h"
#include "shell/player/player_keys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

bool textInputHasFocus()
{
    // With no focused widget each qobject_cast gives null, so the answer is false. A read-only
    // field also gives false, which leaves the playback keys working while it has focus.
    QWidget *focus = QApplication::focusWidget();
    if (auto *line = qobject_cast<QLineEdit *>(focus))
        return !line->isReadOnly();
    if (auto *text = qobject_cast<QTextEdit *>(focus))
        return !text->isReadOnly();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(focus))
        return !plain->isReadOnly();
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(focus))
        return !spin->isReadOnly();
    return false;
}

GlobalPlayerKeys::GlobalPlayerKeys(AppKeyFilter &keys, Players players, Video video, std::function<bool()> menuOpen)
    : m_players(std::move(players)), m_video(video), m_menuOpen(std::move(menuOpen))
{
    m_handler = keys.addHandler([this](const QKeyEvent &event) { return onKey(event); });
}

ReferencePlayerController *GlobalPlayerKeys::activePlayer() const
{
    return firstWithTrack(m_players.controllers);
}

bool GlobalPlayerKeys::onKey(const QKeyEvent &event)
{
    ReferencePlayerController *active = activePlayer();
    PlayerKeyState state;
    state.hasActivePlayer = active != nullptr;
    // An empty m_menuOpen counts as a closed menu.
    state.menuOpen = m_menuOpen && m_menuOpen();
    state.textFieldFocused = textInputHasFocus();
    state.youtubeHoldsVideo = m_players.youtube != nullptr && m_players.youtube->hasTrackLoaded();
    // active is dereferenced below without a test: playerKeyAction returns none whenever
    // hasActivePlayer is false.
    switch (playerKeyAction(event, state)) {
    case PlayerKeyAction::none: return false;
    case PlayerKeyAction::stop: fireAndForget(active->stop(), QStringLiteral("player stop")); break;
    case PlayerKeyAction::togglePlayPause: fireAndForget(active->togglePlayPause(), QStringLiteral("player toggle")); break;
    case PlayerKeyAction::seekBack: seekBy(-kSeekStep); break;
    case PlayerKeyAction::seekForward: seekBy(kSeekStep); break;
    case PlayerKeyAction::cycleVideoSize:
        // Without a size controller nothing is cycled, yet the key still counts as handled.
        if (m_video.size != nullptr)
            fireAndForget(m_video.size->cycle(), QStringLiteral("video size"));
        break;
    case PlayerKeyAction::toggleVideoHidden: m_video.hidden.set(!m_video.hidden.value()); break;
    }
    return true;
}

// Within 0 and the duration, in whole milliseconds.
void GlobalPlayerKeys::seekBy(std::chrono::milliseconds step)
{
    ReferencePlayerController *active = activePlayer();
    if (active == nullptr)
        return;
    // At 3 s a step back gives -2 s, which becomes 0; at 58 s of 60 s a step forward gives 63 s,
    // which becomes 60 s.
    const std::chrono::milliseconds target = std::clamp(active->position() + step, std::chrono::milliseconds(0), active->duration());
    fireAndForget(active->seek(target), QStringLiteral("player seek"));
}
