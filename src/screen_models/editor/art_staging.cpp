/*
 * Re-encodes a picked picture away from the caller and stores it in the page's state when the
 * result is still wanted. A counter in the state numbers the stagings.
 */
#include "screen_models/editor/art_staging.h"

#include "common/async/worker.h"
#include "data/art/song_art_encoding.h"
#include "screen_models/editor/song_edit_state.h"

std::function<Task<QByteArray>(QByteArray bytes)> songArtReencoderOnWorker()
{
    return [](QByteArray bytes) -> Task<QByteArray> {
        Task<QByteArray> encoding = runOnWorker([bytes = std::move(bytes)] { return reencodeSongArt(bytes); });
        co_return co_await encoding;
    };
}

Task<> stageSongArt(std::weak_ptr<SongEditState> state, ArtStagingServices services, QString name, QByteArray bytes)
{
    // The strong reference ends with the if, so the wait below does not keep a closed page's state
    // alive.
    int generation = 0;
    if (const std::shared_ptr<SongEditState> current = state.lock())
        generation = ++current->artStageGeneration;
    else
        co_return;
    QByteArray encoded;
    bool failed = false;
    try {
        Task<QByteArray> encoding = services.reencode(std::move(bytes));
        encoded = co_await encoding;
    } catch (...) {
        // Only noted here: the message must wait for the check below, which silences closed pages
        // and overtaken stagings.
        failed = true;
    }
    const std::shared_ptr<SongEditState> current = state.lock();
    if (!current || current->artStageGeneration != generation)
        co_return;
    if (failed) {
        services.showMessage(QStringLiteral("Couldn't read \"%1\" as an image - artwork unchanged.").arg(name));
        co_return;
    }
    current->stagedArtwork = StagedFile{std::move(encoded), name};
    current->songArtRemoved = false;
    services.changed();
}
