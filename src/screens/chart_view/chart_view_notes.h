#pragma once

#include "chart/chordpro/line.h"
#include "common/async/life_guard.h"
#include "common/async/owned_task.h"
#include "common/async/task.h"
#include "common/observable/subscription.h"
#include "data/repository/watched.h"
#include "records/note.h"
#include "records/song.h"
#include "screen_models/chart/highlight_lines.h"
#include "screen_models/chart_view/chart_note_rules.h"
#include "screen_models/notes/note_author_names.h"
#include "screen_models/notes/note_reveal.h"

#include <QPointF>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ChordProSong;
class LocalIdentity;
class MessageBarHost;
class ModalLayerHost;
class NoteRepository;
class QWidget;
class RemoteMemberStore;
struct AnnotateRequest;
struct AnnotateResult;
struct NoteEditorRequest;

// What the chart page gives its notes and in-place edits.
class ChartViewNotesHost {
public:
    virtual ~ChartViewNotesHost() = default;
    virtual const Song &displayedSong() const = 0;
    virtual const ChordProSong &displayedChart() const = 0;
    virtual bool canEdit() const = 0;
    virtual bool notesShown() const = 0;
    // Switches notes on (storing the switch).
    virtual void showNotes() = 0;
    virtual void jumpToChartBottom() = 0;
    // The notes, the highlight or the pick changed: show them.
    virtual void notesChanged() = 0;
    // Runs the interaction as a guarded local edit; a failure is logged and shown, never passed on.
    virtual OwnedTask<> guarded(QString what, std::function<Task<>()> action) = 0;
    // Saves the song with this chart text through the local-edit merge and shows it.
    virtual OwnedTask<> persistSource(QString chart) = 0;
    // Whether the page holds song rows now (a guarded edit is in flight).
    virtual bool rowUpdatesHeld() const = 0;
    // Applies what was held while a pick or an edit was active.
    virtual OwnedTask<> releaseHeldRow() = 0;
    // Where anchored menus open and dialogs are parented.
    virtual QWidget *page() = 0;
};

// The notes on the chart page and its edits of the chart text in place: the notes watch (a reload
// waits while rows are held), the resolved notes, song and line notes with their editor, moving a
// note to another line by picking it, the menus a tap on a line or a section header opens, and
// comments and sections written into the stored chart text.
class ChartViewNotes {
public:
    // The band's member store, read only for the names of other members' band notes; none: no names.
    using MemberStores = std::function<std::unique_ptr<RemoteMemberStore>()>;

    ChartViewNotes(ChartViewNotesHost &host, NoteRepository &notes, const LocalIdentity &identity, ModalLayerHost &dialogs,
               MessageBarHost &messages, MemberStores memberStores = {});
    ~ChartViewNotes();

    LifeToken lifeToken() const { return m_life.token(); }

    // A new song: its notes are watched and loaded; a line pick under way is cancelled, so a line of
    // the new song never anchors a note of the old one.
    void enterSong(const QString &songId);
    // After the chart changed: the notes are placed again.
    void recompute();
    // After a changed row: the count before it, to say when notes lost their lines.
    void reportOrphansSince(int before);
    // A guarded edit ended and nothing is held any more: a reload that waited runs.
    OwnedTask<> afterRelease();

    const std::vector<ResolvedNote> &resolved() const { return m_resolved; }
    int orphanCount() const { return orphanNoteCount(m_resolved); }
    const std::optional<HighlightLines> &highlight() const { return m_highlight; }
    const std::optional<RevealNoteRequest> &reveal() const { return m_reveal; }
    bool pickActive() const { return m_reanchor.has_value(); }
    // The author's first name on another member's band note, once the roster has been read.
    std::optional<QString> authorLabelOf(const ResolvedNote &note) const { return m_authors.labelOf(note); }

    void onLineInteract(const LinePtr &line, int lineIndex, QPointF globalPosition);
    void onSectionInteract(int sectionIndex, QPointF globalPosition);
    void editNote(const ResolvedNote &note);
    void addSongNote();
    // A comment before the line, or at the very start of the chart without one.
    void authorComment(std::optional<int> beforeLineIndex);
    // The note's line is picked anew on the chart: its line is highlighted, rows and note reloads
    // wait, and a tap on a line moves the note there.
    void startReanchorPick(const ResolvedNote &note);
    void cancelReanchorPick();
    void revealOrphanNotes();

private:
    // The shown song's stored chart text and its parse with line and section offsets.
    struct ChartSource;
    // The chart text an editor's answer makes of the chart's source; none: nothing to save.
    using ChartEdit = std::function<std::optional<QString>(const ChartSource &chart, const AnnotateResult &result)>;
    // What the section editor opens with: its settings, the first line its extent covers, and its edit.
    struct SectionEditPlan;
    // The plan for the chart's source; none: there is nothing to edit there.
    using SectionPlanner = std::function<std::optional<SectionEditPlan>(const ChartSource &chart)>;

    QString memberId() const;
    void watch(const QString &songId);
    void onNotesChanged(const QString &songId, const std::vector<Note> &notes);
    void runChoices(QPointF position, std::vector<ChartTapChoice> choices, std::function<void(ChartTapChoice)> run);
    void revealNotesLayer();
    void maybeLoadAuthorNames();
    // The note editor's request for a line note ("My note", or "Band note" while shared) or a song note.
    NoteEditorRequest noteEditorRequest(bool lineNote) const;
    ChartSource chartSource() const;

    OwnedTask<> loadNotes();
    OwnedTask<> loadAuthorNames(QSet<QString> wanted);
    // A note on the line, or a song note without one (or for a line the chart does not have).
    OwnedTask<> runAddNote(std::optional<int> lineIndex);
    OwnedTask<> runEditNote(ResolvedNote note);
    OwnedTask<> runPickLine(int lineIndex);
    // Asks the chart to show the note just saved.
    void revealNote(const QString &noteId);
    // Runs the note or chart edit as a guarded local edit of the page.
    void runGuarded(QString what, std::function<OwnedTask<>()> edit, QString name);
    // The section editor over the chart as it is now, when the chart may be edited, with the lines
    // its extent covers highlighted until it closes; its answer's edit is saved.
    OwnedTask<> runSectionEdit(SectionPlanner planner);
    // The comment editor, when the chart may be edited; its answer's edit of the chart as it is once
    // the editor closed is saved.
    OwnedTask<> runCommentEdit(AnnotateRequest request, ChartEdit edit);
    OwnedTask<> runAuthorComment(std::optional<int> beforeLineIndex);
    OwnedTask<> runEditComment(QString text, int style, int lineIndex);
    OwnedTask<> runEditSection(int sectionIndex);
    OwnedTask<> runCreateSection(int lineIndex);

    ChartViewNotesHost &m_host;
    NoteRepository &m_notes;
    const LocalIdentity &m_identity;
    ModalLayerHost &m_dialogs;
    MessageBarHost &m_messages;
    MemberStores m_memberStores;
    NoteAuthorNames m_authors;
    bool m_authorsLoading = false;
    std::vector<Note> m_list;
    std::vector<ResolvedNote> m_resolved;
    WatchedPtr<std::vector<Note>> m_watched;
    Subscription m_subscription;
    bool m_reloadPending = false;
    std::optional<HighlightLines> m_highlight;
    std::optional<ResolvedNote> m_reanchor;
    std::optional<RevealNoteRequest> m_reveal;
    int m_revealCount = 0;
    LifeGuard m_life;
};
