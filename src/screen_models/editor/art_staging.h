#pragma once

#include "common/async/task.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

struct SongEditState;

struct ArtStagingServices {
    // Re-encodes picture bytes for storage on a worker; fails for bytes that are no picture.
    std::function<Task<QByteArray>(QByteArray bytes)> reencode;
    std::function<void(const QString &message)> showMessage;
    std::function<void()> changed;
};

// The re-encoder of stored song art, run on the global worker pool.
std::function<Task<QByteArray>(QByteArray bytes)> songArtReencoderOnWorker();

// Stages a picture as the song's artwork once it is re-encoded. Only the latest staging of the
// page stores its result, whichever re-encoding ends first; a picture that cannot be decoded
// leaves the artwork as it was and says so (unless a later staging began or the page closed).
Task<> stageSongArt(std::weak_ptr<SongEditState> state, ArtStagingServices services, QString name, QByteArray bytes);
