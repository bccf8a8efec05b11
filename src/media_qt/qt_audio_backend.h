#pragma once

#include "media/audio_backend.h"

// The audio back end over Qt Multimedia: one QMediaPlayer with its QAudioOutput per player.
// The end of the media is "completed"; a player error becomes an "error: " log line. Every play
// loads its source afresh, so the duration is reported again after a stop.
class QtAudioBackend final : public AudioBackend {
public:
    std::unique_ptr<AudioBackendPlayer> createPlayer() override;
};
