#pragma once

#include "common/async/task.h"
#include "common/observable/broadcast.h"

#include <QString>
#include <chrono>
#include <memory>
#include <variant>

// What a player plays: a file on this computer, or a link streamed over the network.
struct AudioSource {
    enum class Kind { deviceFile, url };
    Kind kind = Kind::deviceFile;
    QString location; // the file path, or the link as given

    static AudioSource deviceFile(QString path) { return {Kind::deviceFile, std::move(path)}; }
    static AudioSource url(QString link) { return {Kind::url, std::move(link)}; }
};

// What happens when a source reaches its end: "stop" keeps it loaded, at rest, without looping.
enum class AudioReleaseMode { stop };

// What a back-end player reports, on the UI thread, as playback goes.
struct AudioPlayerEvents {
    Broadcast<bool> playingChanged; // playing, or any other state
    Broadcast<std::chrono::milliseconds> positionChanged;
    Broadcast<std::chrono::milliseconds> durationChanged;
    Broadcast<std::monostate> completed;
    // The back end's own log lines, error texts among them.
    Broadcast<QString> logLines;
};

// One player of the audio back end. Any operation may fail; playing a new source replaces the
// one before.
class AudioBackendPlayer {
public:
    virtual ~AudioBackendPlayer() = default;

    virtual Task<> setReleaseMode(AudioReleaseMode mode) = 0;
    virtual Task<> play(AudioSource source) = 0;
    virtual Task<> pause() = 0;
    virtual Task<> resume() = 0;
    virtual Task<> stop() = 0;
    virtual Task<> seek(std::chrono::milliseconds position) = 0;

    AudioPlayerEvents &events() { return m_events; }

private:
    AudioPlayerEvents m_events;
};

// The audio playback of the platform.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::unique_ptr<AudioBackendPlayer> createPlayer() = 0;
};
