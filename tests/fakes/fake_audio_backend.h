#pragma once

#include "common/errors.h"
#include "media/audio_backend.h"

#include <QStringList>
#include <vector>

// A back-end player that records what it was asked ("play:<location>", "pause", "resume",
// "stop", "seek:<ms>", "release:stop") and fails a play when told; the test plays its events.
class FakeAudioBackendPlayer final : public AudioBackendPlayer {
public:
    Task<> setReleaseMode(AudioReleaseMode) override
    {
        calls << QStringLiteral("release:stop");
        co_return;
    }
    Task<> play(AudioSource source) override
    {
        calls << QStringLiteral("play:") + source.location;
        lastSource = source;
        if (failPlay)
            throw StateError(QStringLiteral("unsupported format"));
        co_return;
    }
    Task<> pause() override
    {
        calls << QStringLiteral("pause");
        co_return;
    }
    Task<> resume() override
    {
        calls << QStringLiteral("resume");
        co_return;
    }
    Task<> stop() override
    {
        calls << QStringLiteral("stop");
        co_return;
    }
    Task<> seek(std::chrono::milliseconds position) override
    {
        calls << QStringLiteral("seek:") + QString::number(position.count());
        co_return;
    }

    QStringList calls;
    AudioSource lastSource;
    bool failPlay = false;
};

// Hands out one recording player and remembers it.
class FakeAudioBackend final : public AudioBackend {
public:
    std::unique_ptr<AudioBackendPlayer> createPlayer() override
    {
        auto made = std::make_unique<FakeAudioBackendPlayer>();
        made->failPlay = failPlays;
        player = made.get();
        ++created;
        return made;
    }

    FakeAudioBackendPlayer *player = nullptr;
    int created = 0;
    bool failPlays = false;
};
