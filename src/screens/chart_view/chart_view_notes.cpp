/*
 * Keeps the notes of the displayed song and carries out what a tap on the chart asks for. m_list
 * holds the notes as read and m_resolved is worked out from it against the displayed chart, so
 * recompute must follow a change of the list before the page is told with notesChanged. Changes
 * that arrive while the page holds its rows or a note is being moved are put off, and loadNotes
 * catches up later. Edits are coroutines started through runGuarded: they show a dialog, then
 * write to the note repository or give the host new chart text.
 */
#include "screens/chart_view/chart_view_notes.h"

#include "band_rules/first_roster.h"
#include "band_rules/remote_member_store.h"
#include "chart/chordpro/chord_pro_parser.h"
#include "chart/chordpro/comment_edits.h"
#include "chart/chordpro/comment_line.h"
#include "chart/chordpro/note_anchor.h"
#include "chart/chordpro/section_edits.h"
#include "common/async/fire_and_forget.h"
#include "common/errors.h"
#include "common/log.h"
#include "data/repository/local_identity.h"
#include "data/repository/note_repository.h"
#include "screens/notes/annotate_dialog.h"
#include "screens/notes/note_editor_dialog.h"
#include "shell/keyboard/message_bar_host.h"

#include <QMenu>
#include <QPointer>

namespace {

constexpr auto kMyNote = "My note";
constexpr auto kSongNote = "Song note";
constexpr auto kBandNote = "Band note";

} // namespace

// The text and the parse belong together: the parse's spans are positions in exactly this text and
// are wrong for any edited copy of it.
struct ChartViewNotes::ChartSource {
    QString text;
    ChordProParse parse;
};

// What a planner works out before the section dialog opens: the dialog's settings, the line where
// the highlight starts, and the edit to make with the dialog's result.
struct ChartViewNotes::SectionEditPlan {
    SectionEditorConfig config;
    int firstLine = 0;
    ChartEdit edit;
};

ChartViewNotes::ChartViewNotes(ChartViewNotesHost &host, NoteRepository &notes, const LocalIdentity &identity, ModalLayerHost &dialogs,
                       MessageBarHost &messages, MemberStores memberStores)
    : m_host(host), m_notes(notes), m_identity(identity), m_dialogs(dialogs), m_messages(messages),
      m_memberStores(std::move(memberStores))
{
}

ChartViewNotes::~ChartViewNotes() = default;

// One id serves as the author of new notes, as the reader whose notes are listed and as updatedBy.
QString ChartViewNotes::memberId() const
{
    return m_identity.updatedBy();
}

// The host must already display songId, since loadNotes asks the host for the song. Resolving the
// emptied list at once keeps the former song's notes from standing on the new chart during the
// read, and the watch starts before the load so that a change in between is still reported.
void ChartViewNotes::enterSong(const QString &songId)
{
    m_reanchor.reset();
    m_highlight.reset();
    m_list.clear();
    recompute();
    watch(songId);
    fireAndForget(loadNotes(), QStringLiteral("chart notes"));
}

void ChartViewNotes::watch(const QString &songId)
{
    // The old subscription is let go before m_watched is replaced, and a reload put off for the
    // former song is forgotten, as enterSong loads the new one anyway.
    m_subscription = {};
    m_reloadPending = false;
    m_watched = m_notes.watchForSong(memberId(), songId);
    m_subscription = m_watched->subscribe([this, songId](const std::vector<Note> &notes) { onNotesChanged(songId, notes); });
}

void ChartViewNotes::onNotesChanged(const QString &songId, const std::vector<Note> &notes)
{
    // A late report for a song no longer displayed is dropped. So is a list equal to the present
    // one, which spares a recompute and a page update, for instance when the watch reports what
    // loadNotes has just read.
    if (songId != m_host.displayedSong().id() || notesEqual(notes, m_list))
        return;
    // The new list is not kept, just the fact that there was one: afterRelease reads the notes
    // afresh, so several changes during a hold cost one read.
    if (m_host.rowUpdatesHeld() || pickActive()) {
        m_reloadPending = true;
        return;
    }
    m_list = notes;
    recompute();
    m_host.notesChanged();
}

// Reads the list and shows it. It does not look for a hold or a pick, as onNotesChanged does, so a
// caller that must wait for their end checks first, as afterRelease does.
OwnedTask<> ChartViewNotes::loadNotes()
{
    const QString songId = m_host.displayedSong().id();
    Task<std::vector<Note>> read = m_notes.listForSong(memberId(), songId);
    std::vector<Note> list = co_await read;
    // The user may have gone to another song during the read. The result is then dropped, because
    // it would put one song's notes on another's chart.
    if (m_host.displayedSong().id() != songId)
        co_return;
    // The list just read includes whatever was put off, so nothing is pending any more.
    m_reloadPending = false;
    m_list = std::move(list);
    recompute();
    m_host.notesChanged();
}

OwnedTask<> ChartViewNotes::afterRelease()
{
    // Both reasons for putting off must be over. If the rows are released while a pick is still
    // on, the flag stays set and a later call does the reload.
    if (!m_reloadPending || pickActive() || m_host.rowUpdatesHeld())
        co_return;
    OwnedTask<> load = loadNotes();
    co_await load;
}

// The chart is read here, so m_resolved is as old as the last call: after a change of the chart,
// notes keep their former lines until this runs again.
void ChartViewNotes::recompute()
{
    m_resolved = resolveNotesForSong(m_list, m_host.displayedChart(), memberId());
    maybeLoadAuthorNames();
}

void ChartViewNotes::maybeLoadAuthorNames()
{
    // One read at a time. Authors that turn up during a read are not queued; the next recompute
    // finds them still missing and asks then.
    if (!m_memberStores || m_authorsLoading)
        return;
    QSet<QString> wanted = m_authors.missing(m_resolved);
    if (wanted.isEmpty())
        return;
    m_authorsLoading = true;
    fireAndForget(loadAuthorNames(std::move(wanted)), QStringLiteral("note author names"));
}

// A failing member store leaves the labels empty.
OwnedTask<> ChartViewNotes::loadAuthorNames(QSet<QString> wanted)
{
    // Taken before the wait and compared after it, so a roster read for one band is not stored
    // while a song of another is displayed.
    const QString bandId = m_host.displayedSong().bandId();
    std::unique_ptr<RemoteMemberStore> store;
    std::optional<std::vector<BandMemberInfo>> roster;
    try {
        store = m_memberStores();
        if (store) {
            Task<std::optional<std::vector<BandMemberInfo>>> reading = firstRoster(*store, bandId);
            roster = co_await reading;
        }
    } catch (...) {
        logDebug(QStringLiteral("Note author names: ") + describeException(std::current_exception()));
    }
    // Reached after success and after a caught failure alike. Were the flag left set, no author
    // names would be read again.
    m_authorsLoading = false;
    // The page is told only when store returns true, so a roster that brings nothing new causes no
    // update.
    if (roster && m_host.displayedSong().bandId() == bandId && m_authors.store(*roster, wanted))
        m_host.notesChanged();
}

// before is the orphan count taken ahead of a change to the chart. The difference from the present
// count decides whether there is a message at all.
void ChartViewNotes::reportOrphansSince(int before)
{
    const std::optional<QString> message = orphanDeltaMessage(before, orphanCount());
    if (!message)
        return;
    m_messages.hideCurrent();
    // The message bar can outlast these notes, so its action holds a life token and tests it
    // before touching this.
    m_messages.showWithAction(*message, MessageBarAction{QStringLiteral("Show"), [this, alive = m_life.token()] {
                                  if (alive)
                                      revealOrphanNotes();
                              }},
                              {});
}

void ChartViewNotes::revealOrphanNotes()
{
    // Notes come on before the jump, because the chart is given none while they are switched off.
    if (!m_host.notesShown())
        m_host.showNotes();
    m_host.jumpToChartBottom();
}

void ChartViewNotes::revealNotesLayer()
{
    if (!m_host.notesShown())
        m_host.showNotes();
}

// Taps --------------------------------------------------------------------------------------------

void ChartViewNotes::runChoices(QPointF position, std::vector<ChartTapChoice> choices, std::function<void(ChartTapChoice)> run)
{
    // A single choice runs at once, without a menu of one entry.
    if (choices.size() == 1) {
        run(choices.front());
        return;
    }
    QMenu menu(m_host.page());
    menu.setObjectName(QStringLiteral("chartTapMenu"));
    // The choice travels through the menu as the action's integer data and is cast back below.
    for (const ChartTapChoice choice : choices)
        menu.addAction(chartTapChoiceLabel(choice))->setData(static_cast<int>(choice));
    // exec waits for the user and takes a position on the screen, not in the widget. It returns
    // null when the menu is dismissed, and then nothing runs.
    const QPointer<QAction> chosen = menu.exec(position.toPoint());
    if (chosen)
        run(static_cast<ChartTapChoice>(chosen->data().toInt()));
}

void ChartViewNotes::onLineInteract(const LinePtr &line, int lineIndex, QPointF globalPosition)
{
    // While a note is being moved, a tap names its new line and opens no choices.
    if (pickActive()) {
        runGuarded(QStringLiteral("moving a note"), [this, lineIndex] { return runPickLine(lineIndex); }, QStringLiteral("note pick"));
        return;
    }
    const auto *comment = dynamic_cast<const CommentLine *>(line.get());
    // The source text is parsed here, while lineIndex comes from the chart on screen, so both must
    // number their lines alike.
    const ChordProParse parse = parseChordProWithOffsets(m_host.displayedSong().chordproBody());
    const qsizetype section = sectionIndexForLine(parse.sectionSpans, lineIndex);
    const auto sections = parse.song.sections();
    // The index may lie past the end, so the size is tested before the section is looked at. Lines
    // in a section of kind none are in no real section, which lineTapChoices takes into account.
    const bool realSection = section < sections.size() && sections[section]->kind() != SectionKind::none;
    // A tab block is treated as one: the user's note is looked for from the tapped line to the
    // block's last line, not on the tapped line alone.
    const qsizetype last = tabBlockLastLineIndex(parse, lineIndex);
    const std::optional<ResolvedNote> own = ownNoteAtLine(m_resolved, lineIndex, last);
    // Text and style are copied out, because the chosen action may still run after the line
    // reference has ended. The style goes as an int and is cast back in runEditComment.
    const QString text = comment ? comment->text().toString() : QString();
    const int style = comment ? static_cast<int>(comment->style()) : 0;
    runChoices(globalPosition, lineTapChoices(comment != nullptr, m_host.canEdit(), realSection, own.has_value()),
               [this, lineIndex, own, section, text, style](ChartTapChoice choice) {
                   std::function<OwnedTask<>()> action;
                   switch (choice) {
                   case ChartTapChoice::editComment: action = [this, text, style, lineIndex] { return runEditComment(text, style, lineIndex); }; break;
                   case ChartTapChoice::addComment: action = [this, lineIndex] { return runAuthorComment(lineIndex); }; break;
                   case ChartTapChoice::editSection: action = [this, section] { return runEditSection(int(section)); }; break;
                   case ChartTapChoice::createSection: action = [this, lineIndex] { return runCreateSection(lineIndex); }; break;
                   // Dereferences own, so lineTapChoices may offer editNote only when it was told
                   // there is an own note.
                   case ChartTapChoice::editNote: action = [this, own] { return runEditNote(*own); }; break;
                   case ChartTapChoice::addNote: action = [this, lineIndex] { return runAddNote(lineIndex); }; break;
                   }
                   runGuarded(chartTapChoiceLabel(choice), std::move(action), QStringLiteral("chart tap"));
               });
}

void ChartViewNotes::onSectionInteract(int sectionIndex, QPointF globalPosition)
{
    if (pickActive())
        return;
    const ChordProParse parse = parseChordProWithOffsets(m_host.displayedSong().chordproBody());
    // The index comes from the chart on screen and is checked against a fresh parse, which may
    // have fewer sections.
    if (sectionIndex < 0 || sectionIndex >= parse.sectionSpans.size())
        return;
    const ChordProSectionSpan &span = parse.sectionSpans[sectionIndex];
    const bool hasLines = span.lineCount > 0;
    // The section's own note is the one on its first line. An empty section has no line to look
    // at.
    const std::optional<ResolvedNote> own = hasLines ? ownNoteAtLine(m_resolved, span.firstLine, span.firstLine) : std::nullopt;
    const int firstLine = int(span.firstLine);
    runChoices(globalPosition, sectionTapChoices(m_host.canEdit(), own.has_value()),
               [this, sectionIndex, own, hasLines, firstLine](ChartTapChoice choice) {
                   std::function<OwnedTask<>()> action;
                   if (choice == ChartTapChoice::editSection)
                       action = [this, sectionIndex] { return runEditSection(sectionIndex); };
                   else if (choice == ChartTapChoice::editNote)
                       action = [this, own] { return runEditNote(*own); };
                   else if (hasLines)
                       action = [this, firstLine] { return runAddNote(firstLine); };
                   else
                       action = [this] { return runAddNote(std::nullopt); };
                   runGuarded(chartTapChoiceLabel(choice), std::move(action), QStringLiteral("section tap"));
               });
}

// Notes -------------------------------------------------------------------------------------------

void ChartViewNotes::runGuarded(QString what, std::function<OwnedTask<>()> edit, QString name)
{
    // The page calls the edit at once, while these notes are there.
    fireAndForget(m_host.guarded(std::move(what), [edit = std::move(edit)] { return plainTask(edit()); }), std::move(name));
}

void ChartViewNotes::addSongNote()
{
    runGuarded(QStringLiteral("adding a song note"), [this] { return runAddNote(std::nullopt); }, QStringLiteral("song note"));
}

void ChartViewNotes::editNote(const ResolvedNote &note)
{
    runGuarded(QStringLiteral("editing a note"), [this, note] { return runEditNote(note); }, QStringLiteral("edit note"));
}

NoteEditorRequest ChartViewNotes::noteEditorRequest(bool lineNote) const
{
    NoteEditorRequest request;
    // An anonymous user is not offered the band visibility.
    request.offerBandVisibility = !m_identity.isAnonymous();
    request.title = QString::fromLatin1(lineNote ? kMyNote : kSongNote);
    if (lineNote)
        request.bandTitle = QString::fromLatin1(kBandNote);
    return request;
}

OwnedTask<> ChartViewNotes::runAddNote(std::optional<int> lineIndex)
{
    std::optional<NoteAnchor> anchor;
    // Without a line, or with one outside the displayed chart, the anchor stays empty and the note
    // becomes a song note.
    if (lineIndex) {
        const QStringList fingerprints = songLineFingerprints(m_host.displayedChart());
        if (*lineIndex >= 0 && *lineIndex < fingerprints.size())
            anchor = anchorForLine(fingerprints, *lineIndex);
    }
    Task<std::optional<NoteEditorResult>> dialog = showNoteEditorDialog(m_dialogs, noteEditorRequest(anchor.has_value()));
    const std::optional<NoteEditorResult> result = co_await dialog;
    if (!result || result->action != NoteEditorAction::save)
        co_return;
    const Song &song = m_host.displayedSong();
    NewNote created{song.bandId(), result->body, memberId(), song.id(), memberId(), result->visibility};
    // Three values fix the place: the line number, the line's fingerprint, and the occurrence,
    // which tells apart lines with the same fingerprint, as in a repeated chorus.
    if (anchor) {
        created.anchorOccurrence = anchor->occurrence;
        created.anchorText = anchor->fingerprint;
        created.lineAnchor = *lineIndex;
    }
    Task<Note> create = m_notes.create(std::move(created));
    const Note note = co_await create;
    // The order matters: the notes are switched on and the list is read again before the reveal,
    // which names the note by its id and so needs it among the resolved notes. A song note is not
    // revealed.
    revealNotesLayer();
    OwnedTask<> load = loadNotes();
    co_await load;
    if (anchor)
        revealNote(note.id());
}

// The note is taken by value, so the coroutine keeps its own copy through the waits even if
// m_resolved is replaced meanwhile.
OwnedTask<> ChartViewNotes::runEditNote(ResolvedNote resolved)
{
    const bool lineNote = resolved.isLineNote();
    NoteEditorRequest request = noteEditorRequest(lineNote);
    request.initial = resolved.note.body();
    request.initialVisibility = resolved.note.visibility();
    request.allowDelete = true;
    request.allowReanchor = lineNote;
    Task<std::optional<NoteEditorResult>> dialog = showNoteEditorDialog(m_dialogs, request);
    const std::optional<NoteEditorResult> result = co_await dialog;
    if (!result)
        co_return;
    switch (result->action) {
    case NoteEditorAction::deleteNote: {
        Task<> remove = m_notes.softDelete(resolved.note.id(), memberId());
        co_await remove;
        OwnedTask<> load = loadNotes();
        co_await load;
        break;
    }
    // Writes nothing yet: the move is saved in runPickLine once the user taps a line, or given up
    // in cancelReanchorPick.
    case NoteEditorAction::reanchor:
        startReanchorPick(resolved);
        break;
    case NoteEditorAction::save: {
        NoteChanges changes;
        changes.body = result->body;
        changes.visibility = result->visibility;
        changes.updatedBy = memberId();
        Task<Note> update = m_notes.update(resolved.note.copyWith(changes));
        co_await update;
        OwnedTask<> load = loadNotes();
        co_await load;
        revealNote(resolved.note.id());
        break;
    }
    }
}

OwnedTask<> ChartViewNotes::runPickLine(int lineIndex)
{
    // The pick may have ended between the tap and this run. A line outside the chart returns below
    // and leaves the pick on, so the user can tap again.
    if (!m_reanchor)
        co_return;
    const QStringList fingerprints = songLineFingerprints(m_host.displayedChart());
    if (lineIndex < 0 || lineIndex >= fingerprints.size())
        co_return;
    const NoteAnchor anchor = anchorForLine(fingerprints, lineIndex);
    // Copied out before the reset below destroys the note it comes from.
    const Note moving = m_reanchor->note;
    // The pick ends before the release and the write, because onNotesChanged and afterRelease put
    // reloads off for as long as it is on.
    m_reanchor.reset();
    m_highlight.reset();
    m_host.notesChanged();
    OwnedTask<> release = m_host.releaseHeldRow();
    co_await release;
    NoteChanges changes;
    changes.lineAnchor = qint64(lineIndex);
    changes.anchorText = anchor.fingerprint;
    changes.anchorOccurrence = anchor.occurrence;
    changes.updatedBy = memberId();
    Task<Note> update = m_notes.update(moving.copyWith(changes));
    co_await update;
    OwnedTask<> load = loadNotes();
    co_await load;
}

void ChartViewNotes::revealNote(const QString &noteId)
{
    // The running count makes a second request for the same note a new one: the first may carry 1
    // and the next 2 with the same id.
    m_reveal = RevealNoteRequest{noteId, ++m_revealCount};
    m_host.notesChanged();
}

void ChartViewNotes::startReanchorPick(const ResolvedNote &note)
{
    m_reanchor = note;
    const std::optional<qint64> line = note.note.lineAnchor();
    m_highlight = line ? std::optional<HighlightLines>(HighlightLines{int(*line), int(*line)}) : std::nullopt;
    m_host.notesChanged();
}

void ChartViewNotes::cancelReanchorPick()
{
    if (!m_reanchor)
        return;
    // Copied before the reset, then used to open the note's editor again, so that cancelling leads
    // back to where the move was started.
    const ResolvedNote note = *m_reanchor;
    m_reanchor.reset();
    m_highlight.reset();
    m_host.notesChanged();
    editNote(note);
}

// Chart text edits ------------------------------------------------------------------------------

ChartViewNotes::ChartSource ChartViewNotes::chartSource() const
{
    QString text = m_host.displayedSong().chordproBody();
    ChordProParse parse = parseChordProWithOffsets(text);
    return {std::move(text), std::move(parse)};
}


void ChartViewNotes::authorComment(std::optional<int> beforeLineIndex)
{
    runGuarded(QStringLiteral("adding a comment"), [this, beforeLineIndex] { return runAuthorComment(beforeLineIndex); },
               QStringLiteral("chart comment"));
}

// The common path for adding and changing a comment. Without the edit right, after a cancelled
// dialog or when edit returns nothing, the chart text stays as it was.
OwnedTask<> ChartViewNotes::runCommentEdit(AnnotateRequest request, ChartEdit edit)
{
    if (!m_host.canEdit())
        co_return;
    Task<std::optional<AnnotateResult>> dialog = showAnnotateDialog(m_dialogs, std::move(request));
    const std::optional<AnnotateResult> result = co_await dialog;
    if (!result)
        co_return;
    // The source is read after the dialog has closed, so the edit gets the text of that moment
    // together with a matching parse.
    const std::optional<QString> edited = edit(chartSource(), *result);
    if (!edited)
        co_return;
    OwnedTask<> persist = m_host.persistSource(*edited);
    co_await persist;
}

OwnedTask<> ChartViewNotes::runAuthorComment(std::optional<int> beforeLineIndex)
{
    return runCommentEdit(AnnotateRequest{},
                          [beforeLineIndex](const ChartSource &chart, const AnnotateResult &result) -> std::optional<QString> {
                              const QList<ChordProLineSpan> &lines = chart.parse.lineSpans;
                              // Without a line, or with one past the end, the comment goes to the
                              // start of the text: of 10 lines, index 3 gives the start of the
                              // fourth, index 12 gives 0.
                              const qsizetype offset = beforeLineIndex && *beforeLineIndex < lines.size() ? lines[*beforeLineIndex].start : 0;
                              return insertComment(chart.text, offset, CommentLine(result.commentText, result.commentStyle));
                          });
}

OwnedTask<> ChartViewNotes::runEditComment(QString commentText, int style, int lineIndex)
{
    AnnotateRequest request;
    request.initialCommentText = commentText;
    request.allowDeleteComment = true;
    request.initialCommentStyle = static_cast<CommentStyle>(style);
    return runCommentEdit(std::move(request),
                          [lineIndex](const ChartSource &chart, const AnnotateResult &result) -> std::optional<QString> {
                              // The parse is newer than the tap, so the line may no longer exist.
                              // Nothing is changed then.
                              if (lineIndex >= chart.parse.lineSpans.size())
                                  return std::nullopt;
                              const ChordProLineSpan &span = chart.parse.lineSpans[lineIndex];
                              return result.toDelete ? deleteCommentLine(chart.text, span)
                                                     : replaceCommentLine(chart.text, span, CommentLine(result.commentText, result.commentStyle));
                          });
}

// The common path for editing and creating sections: the planner looks at the chart and sets up
// the dialog, the dialog previews the extent on the page, and the plan's edit makes the new text
// for the host to save.
OwnedTask<> ChartViewNotes::runSectionEdit(SectionPlanner planner)
{
    if (!m_host.canEdit())
        co_return;
    // Read once, before the dialog, so that the limits, the preview and the edit all refer to the
    // same text and spans.
    const ChartSource chart = chartSource();
    std::optional<SectionEditPlan> plan = planner(chart);
    if (!plan)
        co_return;
    const int first = plan->firstLine;
    AnnotateRequest request;
    request.section = std::move(plan->config);
    request.onSectionExtentPreview = [this, alive = m_life.token(), first](int count) {
        if (!alive)
            return;
        m_highlight = count > 0 ? std::optional<HighlightLines>(HighlightLines{first, first + count - 1}) : std::nullopt;
        m_host.notesChanged();
    };
    Task<std::optional<AnnotateResult>> dialog = showAnnotateDialog(m_dialogs, request);
    const std::optional<AnnotateResult> result = co_await dialog;
    // Cleared before the result is looked at, so the preview's highlight also goes when the dialog
    // is cancelled.
    m_highlight.reset();
    m_host.notesChanged();
    if (!result)
        co_return;
    const std::optional<QString> edited = plan->edit(chart, *result);
    if (!edited)
        co_return;
    OwnedTask<> persist = m_host.persistSource(*edited);
    co_await persist;
}

OwnedTask<> ChartViewNotes::runEditSection(int sectionIndex)
{
    return runSectionEdit([sectionIndex](const ChartSource &chart) -> std::optional<SectionEditPlan> {
        const auto sections = chart.parse.song.sections();
        if (sectionIndex < 0 || sectionIndex >= sections.size())
            return std::nullopt;
        const Section &section = *sections[sectionIndex];
        const ChordProSectionSpan span = chart.parse.sectionSpans[sectionIndex];
        const int lineCount = int(span.lineCount);
        // A section may grow into the run of unmarked lines after it but not into the next
        // section. With 4 lines of its own and 2 following, the count may be 1 to 6; an empty
        // section followed by 3 may have 0 to 3.
        const int following = int(followingNoneRunLength(chart.parse, sectionIndex));
        SectionEditPlan plan;
        plan.config.kind = section.kind();
        plan.config.label = section.labelText();
        plan.config.lineCount = lineCount;
        plan.config.minLineCount = lineCount == 0 ? 0 : 1;
        plan.config.maxLineCount = lineCount + following;
        plan.config.isEditing = true;
        const qsizetype first = span.firstLine;
        // Holds its own copies of the text and the line spans, so the preview does not depend on
        // the planner's arguments.
        plan.config.previewText = [text = chart.text, lineSpans = chart.parse.lineSpans, first](int count) {
            return count == 0 ? QStringLiteral("(empty section)") : sectionPreview(text, lineSpans, first, count);
        };
        plan.firstLine = int(first);
        plan.edit = [sectionIndex, span, lineCount](const ChartSource &chart, const AnnotateResult &result) -> std::optional<QString> {
            const Section &section = *chart.parse.song.sections()[sectionIndex];
            if (result.toDelete)
                return removeSection(chart.text, span);
            QString edited = chart.text;
            // Same kind with another label changes the label alone. A new kind goes through
            // retagSection, which takes the label as well, so at most one of the two steps runs.
            if (result.sectionKind == section.kind() && result.sectionLabel != section.label())
                edited = setSectionLabel(edited, parseChordProWithOffsets(edited).sectionSpans[sectionIndex], result.sectionKind, result.sectionLabel);
            else if (result.sectionKind != section.kind())
                edited = retagSection(edited, parseChordProWithOffsets(edited).sectionSpans[sectionIndex], result.sectionKind, result.sectionLabel);
            // Resizing comes last and parses again, because the step above may have moved every
            // position after the section's start. The section is found again by its index, which
            // therefore has to stay the same through the relabelling.
            if (result.sectionLineCount != lineCount) {
                const ChordProParse again = parseChordProWithOffsets(edited);
                edited = resizeSection(edited, *again.song.sections()[sectionIndex], again.sectionSpans[sectionIndex], again.lineSpans,
                                       result.sectionLineCount);
            }
            return edited;
        };
        return plan;
    });
}

OwnedTask<> ChartViewNotes::runCreateSection(int lineIndex)
{
    return runSectionEdit([lineIndex](const ChartSource &chart) -> std::optional<SectionEditPlan> {
        const qsizetype sectionIndex = sectionIndexForLine(chart.parse.sectionSpans, lineIndex);
        // The line lies in no section, so there is nothing to plan and no dialog opens.
        if (sectionIndex >= chart.parse.sectionSpans.size())
            return std::nullopt;
        const ChordProSectionSpan &span = chart.parse.sectionSpans[sectionIndex];
        SectionEditPlan plan;
        plan.config.kind = SectionKind::verse;
        plan.config.lineCount = 1;
        plan.config.minLineCount = 1;
        plan.config.maxLineCount = int(span.firstLine + span.lineCount - lineIndex);
        plan.config.previewText = [text = chart.text, lineSpans = chart.parse.lineSpans, lineIndex](int count) {
            return sectionPreview(text, lineSpans, lineIndex, count);
        };
        plan.firstLine = lineIndex;
        plan.edit = [lineIndex](const ChartSource &chart, const AnnotateResult &result) -> std::optional<QString> {
            // A new section needs at least one line to wrap. Returning nothing leaves the chart
            // text unsaved and unchanged.
            if (result.sectionLineCount < 1)
                return std::nullopt;
            return wrapLinesInSection(chart.text, chart.parse.lineSpans, lineIndex, result.sectionLineCount, result.sectionKind,
                                      result.sectionLabel);
        };
        return plan;
    });
}
