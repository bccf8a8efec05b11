#pragma once

#include "common/observable/subscription.h"

#include <QPointer>
#include <QWidget>
#include <chrono>
#include <optional>
#include <vector>

class Clock;
class IconButton;
class ProgressSpinner;
class QLabel;
class QSlider;
class ReferencePlayerController;
class ShortcutTooltip;

// The transport under the pages of every screen, shown while a player has a track loaded: play or
// pause (a spinner while it buffers), the song title, a seek slider, the time and stop. It shows the
// first player of its list (YouTube, Spotify, local audio) that has a track.
class MiniPlayerBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeightPx = 40;
    static constexpr int kButtonPx = 32;

    MiniPlayerBar(std::vector<ReferencePlayerController *> players, Clock &clock, QWidget *parent = nullptr);
    ~MiniPlayerBar() override;

    // The player the transport shows, or none.
    ReferencePlayerController *transportPlayer() const;

    // The slider's value while the user drags it, in milliseconds.
    std::optional<qint64> seekPreview() const { return m_seekPreview; }

private:
    void rebuild();
    void showProgress();
    void seekToSlider();
    void retip(QWidget *control, QPointer<ShortcutTooltip> &tip, const QString &message, const QString &keys);

    std::vector<ReferencePlayerController *> m_players;
    std::vector<Subscription> m_playerChanges;
    Subscription m_progress;
    ReferencePlayerController *m_shown = nullptr;
    std::optional<qint64> m_seekPreview;

    ProgressSpinner *m_spinner;
    IconButton *m_playPause;
    QLabel *m_title;
    QSlider *m_slider;
    QLabel *m_time;
    IconButton *m_stop;
    QPointer<ShortcutTooltip> m_playPauseTip;
};
