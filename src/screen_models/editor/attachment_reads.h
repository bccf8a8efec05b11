#pragma once

#include "screen_models/editor/song_edit_state.h"

#include <QString>
#include <functional>
#include <memory>

class LocalAudioRepository;
class PdfChartRepository;
class SongArtRepository;

struct AttachmentRepositories {
    LocalAudioRepository &localAudio;
    PdfChartRepository &pdfCharts;
    SongArtRepository &songArt;
};

// Starts the three reads of an existing song's attachment rows (local audio file, PDF chart,
// artwork) at once. Each answer that finds the state still there sets its field and loaded flag
// and calls onLoaded; a failing read logs one line and leaves its flag unset, so its pill stays
// hidden while the rest of the page works.
void startAttachmentReads(AttachmentRepositories repositories, const QString &songId,
                          std::weak_ptr<SongEditState> state, std::function<void()> onLoaded);
