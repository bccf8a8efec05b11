#pragma once

#include "common/async/task.h"
#include "screen_models/editor/song_edit_state.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class LocalIdentity;
class PdfChartStore;
class SongArtStore;
class SongLocalEdit;
class SongRepository;

// How a save asked for by the user begins.
enum class SongSaveStart {
    // A save or a link lookup is running: nothing happens.
    Ignored,
    // The title is blank: the error is set and nothing is written.
    TitleRequired,
    // The save runs; the chart's link directives have moved into the links.
    Started,
};

struct SongSaveBegin {
    SongSaveStart start = SongSaveStart::Ignored;
    // The message about removed link directives, shown at once.
    std::optional<QString> harvestMessage;
};

// The steps of a save before anything is written: the guards, the title check, the saving
// flag and the link harvest.
SongSaveBegin beginSongSave(SongEditState &state);

struct SongSaveOutcome {
    // A message for the user, when the save ended short of closing the page.
    std::optional<QString> message;
    // The save went through: the page closes.
    bool close = false;
};

struct SongSaveServices {
    SongRepository &songs;
    SongLocalEdit &localEdit;
    PdfChartStore &pdfCharts;
    SongArtStore &songArt;
    const LocalIdentity &identity;
};

// The writes of a started save: a new song is created, an existing one (or the one an earlier
// save of the page created) passes the local-edit merge; then the staged PDF chart and artwork
// are written or the removed ones removed. onCreated runs once per created song. Every step
// after a wait stops when the state is gone; the saving flag is cleared at the end. Never throws.
Task<SongSaveOutcome> writeSongSave(SongSaveServices services, std::weak_ptr<SongEditState> state, QString bandId,
                                    std::function<void(const QString &songId)> onCreated);
