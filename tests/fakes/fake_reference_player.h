/*
 * Keeps one loaded song, its title and a playing flag, which load fills and stop empties. The
 * controls change that state directly and await nothing. Song and playing changes are announced
 * through notifyChanged once the fields are set, while the position goes through the base class's
 * setProgress.
 */
#pragma once

#include "media/reference_player_controller.h"

#include <QStringList>

// An embedded player the test loads by hand; it records "toggle", "seek:<ms>" and "stop", and a
// stop empties it.
class FakeReferencePlayer final : public ReferencePlayerController {
public:
    const std::optional<QString> &loadedSongId() const override { return m_songId; }
    const std::optional<QString> &title() const override { return m_title; }
    bool isPlaying() const override { return m_playing; }
    bool isBuffering() const override { return false; }

    Task<> togglePlayPause() override
    {
        calls << QStringLiteral("toggle");
        m_playing = !m_playing;
        notifyChanged();
        co_return;
    }
    Task<> seek(std::chrono::milliseconds position) override
    {
        calls << QStringLiteral("seek:") + QString::number(position.count());
        // The current duration is passed back in, because progress is set as a pair and a seek
        // must keep the length.
        setProgress({position, duration()});
        co_return;
    }
    Task<> stop() override
    {
        calls << QStringLiteral("stop");
        m_songId.reset();
        m_title.reset();
        m_playing = false;
        setProgress({});
        // Comes last, so a listener that reads back finds the player already empty.
        notifyChanged();
        co_return;
    }

    void load(const QString &songId, const QString &title, PlaybackProgress progress = {}, bool playing = true)
    {
        m_songId = songId;
        m_title = title;
        m_playing = playing;
        setProgress(progress);
        notifyChanged();
    }

    QStringList calls;

private:
    std::optional<QString> m_songId;
    std::optional<QString> m_title;
    bool m_playing = false;
};
