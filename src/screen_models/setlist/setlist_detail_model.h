#pragma once

#include "common/async/life_guard.h"
#include "common/async/task.h"
#include "records/setlist.h"
#include "records/song_summary.h"
#include "screen_models/setlist/save_debounce.h"
#include "screen_models/setlist/setlist_entries_editor.h"
#include "screen_models/setlist/setlist_play_context.h"
#include "screen_models/setlist/setlist_saves.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Clock;
class LocalIdentity;
class SetlistReadRecorder;
class SetlistRepository;
class SongRepository;

// What the setlist detail page decides: its private list of entries, the songs they name, the
// 300 ms quiet period before the whole list is written back, the play context it hands the chart
// view and the stage, and the entries another member stored meanwhile.
//
// Every edit needs the setlist edit right; an edit past a limit shows the limit's text and changes
// nothing. A save reads the stored row, writes the page's entries onto it (a rename made elsewhere
// survives) and records the set as viewed; a failure is logged and shown ("Couldn't save this
// setlist.", or a limit's own text), never thrown. Entries stored by another hand are adopted while
// no save of the page is pending or running; while one is, the page's list wins.
class SetlistDetailModel {
public:
    static constexpr std::chrono::milliseconds kSaveQuietPeriod{300};
    static constexpr auto kSaveFailedText = "Couldn't save this setlist.";
    static constexpr auto kNothingToPerformText = "Add a song to perform this set";

    struct Services {
        SetlistRepository &setlists;
        SongRepository &songs;
        LocalIdentity &identity;
        SetlistReadRecorder &reads;
        Clock &clock;
        std::function<bool()> mayEdit;                     // the setlist edit right, read on every use
        std::function<void(const QString &)> showMessage;  // the page's message bar
    };

    // `saves` counts this page's writes for whoever waits for them; none: the page's own.
    SetlistDetailModel(Setlist setlist, Services services, std::shared_ptr<SetlistSaves> saves = nullptr);
    // A pending save starts at once; it runs on, observed, after the page has gone.
    ~SetlistDetailModel();

    // The setlist as the page was opened with it (its name is the page's title).
    const Setlist &setlist() const { return m_setlist; }
    const SetlistEntriesEditor &editor() const { return m_editor; }
    bool mayEdit() const { return m_services.mayEdit(); }
    bool savePending() const { return m_save.isPending(); }

    // Told after every change of the rows (edits, adoptions, overrides from a chart view).
    void setOnRowsChanged(std::function<void()> callback) { m_onRowsChanged = std::move(callback); }

    // A new emission of the band's live songs.
    void setSongs(const std::vector<SongSummary> &songs);
    const SongSummary *song(const QString &songId) const;
    const QHash<QString, SongSummary> &songsById() const { return m_songsById; }

    // A new emission of the band's live setlists.
    void storedSetlistsChanged(const std::vector<Setlist> &setlists);

    // The edits; each returns whether it changed the rows.
    bool removeAt(int index);
    bool reorder(int from, int to);
    bool insertBreak(int position, const QString &label);
    bool appendSongs(const QStringList &songIds);
    // A song entry of the dialog or the chart view, by its row; the row's order stays.
    bool replaceEntry(const QString &rowKey, SetlistEntry entry);

    // The context opened on that entry, or none (a break, a removed song, the page gone).
    Task<std::optional<SetlistPlayContext>> buildPlayContext(int index);
    // Performing: the highlighted entry's context, else the first entry's that gives one.
    Task<std::optional<SetlistPlayContext>> performContext(int highlighted);

    // The ids of the songs in the set, breaks left out.
    QSet<QString> songIdsInSet() const;

private:
    struct SaveState;
    // The context at the requested entry; when performing, else at the first entry that gives one.
    Task<std::optional<SetlistPlayContext>> contextFor(int requested, bool performing);
    void changed(bool save);
    void persistNow();
    static Task<> persist(std::shared_ptr<SaveState> state, QString setlistId, std::vector<SetlistEntry> entries,
                          QString updatedBy, SetlistRepository &setlists, SetlistReadRecorder &reads);

    Setlist m_setlist;
    Services m_services;
    SetlistEntriesEditor m_editor;
    QHash<QString, SongSummary> m_songsById;
    std::function<void()> m_onRowsChanged;
    std::shared_ptr<SaveState> m_saveState;
    SaveDebounce m_save;
    LifeGuard m_life;
};
