/*
 * Loads an existing song's attachment rows into the editor's state. One coroutine template serves
 * all three kinds, with member pointers naming the field and flag to set. The reads run detached
 * and may end in any order, so each touches only its own pair.
 */
#include "screen_models/editor/attachment_reads.h"

#include "common/async/fire_and_forget.h"
#include "common/errors.h"
#include "common/log.h"
#include "data/repository/local_audio_repository.h"
#include "data/repository/pdf_chart_repository.h"
#include "data/repository/song_art_repository.h"

namespace {

// Strings and callback are taken by value because the coroutine outlives the call that starts it.
template<typename Ref>
Task<> readAttachmentRow(Task<std::optional<Ref>> read, std::weak_ptr<SongEditState> state,
                         std::optional<Ref> SongEditState::*field, bool SongEditState::*loaded, QString what,
                         QString songId, std::function<void()> onLoaded)
{
    std::optional<Ref> row;
    try {
        row = co_await std::move(read);
    } catch (...) {
        logDebug(QStringLiteral("Song editor: couldn't read the %1 of song %2: %3")
                     .arg(what, songId, describeException(std::current_exception())));
        co_return;
    }
    // Locked only after the read, so a pending read does not keep the state alive.
    const std::shared_ptr<SongEditState> live = state.lock();
    if (!live)
        co_return;
    (*live).*field = std::move(row);
    (*live).*loaded = true;
    // Called last, so the callback finds both row and flag set. An empty row also counts as
    // loaded: the flag tells "no attachment" from "not read".
    if (onLoaded)
        onLoaded();
}

} // namespace

void startAttachmentReads(AttachmentRepositories repositories, const QString &songId,
                          std::weak_ptr<SongEditState> state, std::function<void()> onLoaded)
{
    fireAndForget(readAttachmentRow(repositories.localAudio.getForSong(songId), state, &SongEditState::localAudio,
                                    &SongEditState::localAudioLoaded, QStringLiteral("local audio file"), songId, onLoaded));
    fireAndForget(readAttachmentRow(repositories.pdfCharts.getForSong(songId), state, &SongEditState::pdfChart,
                                    &SongEditState::pdfChartLoaded, QStringLiteral("PDF chart"), songId, onLoaded));
    fireAndForget(readAttachmentRow(repositories.songArt.getForSong(songId), state, &SongEditState::songArt,
                                    &SongEditState::songArtLoaded, QStringLiteral("artwork"), songId, onLoaded));
}
