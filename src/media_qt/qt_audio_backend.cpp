/*
 * Plays audio through Qt Multimedia behind the backend's player interface. Commands go straight to
 * a QMediaPlayer and finish without waiting for their effect; what really happened comes back
 * through Qt's signals, which are published as the player's events. Each created player has its
 * own audio output.
 */
#include "media_qt/qt_audio_backend.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

namespace {

class QtAudioBackendPlayer final : public AudioBackendPlayer {
public:
    QtAudioBackendPlayer()
    {
        m_player.setAudioOutput(&m_output);
        QObject::connect(&m_player, &QMediaPlayer::playbackStateChanged, &m_player,
                         [this](QMediaPlayer::PlaybackState state) { events().playingChanged.publish(state == QMediaPlayer::PlayingState); });
        QObject::connect(&m_player, &QMediaPlayer::positionChanged, &m_player,
                         [this](qint64 position) { events().positionChanged.publish(std::chrono::milliseconds(position)); });
        QObject::connect(&m_player, &QMediaPlayer::durationChanged, &m_player,
                         [this](qint64 duration) { events().durationChanged.publish(std::chrono::milliseconds(duration)); });
        QObject::connect(&m_player, &QMediaPlayer::mediaStatusChanged, &m_player, [this](QMediaPlayer::MediaStatus status) {
            // Only reaching the end counts as completed; a pause or a stop shows up as a change of
            // the playing state alone.
            if (status == QMediaPlayer::EndOfMedia)
                events().completed.publish({});
        });
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &m_player, [this](QMediaPlayer::Error, const QString &message) {
            events().logLines.publish(QStringLiteral("error: ") + message);
        });
    }

    // The source stays loaded at its end and never loops.
    Task<> setReleaseMode(AudioReleaseMode) override
    {
        // The requested mode is not looked at: one loop is set whichever is asked for.
        m_player.setLoops(1);
        co_return;
    }

    Task<> play(AudioSource source) override
    {
        // A device file's location is a plain path, where a character such as "#" belongs to the
        // name. Parsed as an address, it would start a fragment.
        const QUrl url = source.kind == AudioSource::Kind::deviceFile ? QUrl::fromLocalFile(source.location)
                                                                     : QUrl(source.location, QUrl::StrictMode);
        // Qt ignores a source set again and would not report its length anew: load it afresh.
        if (m_player.source() == url)
            m_player.setSource(QUrl());
        m_player.setSource(url);
        m_player.play();
        co_return;
    }

    Task<> pause() override
    {
        m_player.pause();
        co_return;
    }

    Task<> resume() override
    {
        m_player.play();
        co_return;
    }

    Task<> stop() override
    {
        m_player.stop();
        co_return;
    }

    Task<> seek(std::chrono::milliseconds position) override
    {
        m_player.setPosition(position.count());
        co_return;
    }

private:
    // Declared before the player so that it is destroyed after it; the player never holds an
    // output that is already gone.
    QAudioOutput m_output;
    QMediaPlayer m_player;
};

} // namespace

std::unique_ptr<AudioBackendPlayer> QtAudioBackend::createPlayer()
{
    return std::make_unique<QtAudioBackendPlayer>();
}
