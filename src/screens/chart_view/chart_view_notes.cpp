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

namespace {

constexpr auto kMyNote = "My note";
constexpr auto kSongNote = "Song note";
constexpr auto kBandNote = "Band note";

// The notes while they exist. A locked owner kept over a co_await would keep the token alive after
// the notes are gone, so every later check would pass; a plain pointer keeps nothing.
std::optional<ChartViewNotes *> lockNotes(const std::weak_ptr<ChartViewNotes *> &self)
{
    if (const auto alive = self.lock())
        return *alive;
    return std::nullopt;
}

} // namespace

struct ChartViewNotes::ChartSource {
    QString text;
    ChordProParse parse;
};

struct ChartViewNotes::SectionEditPlan {
    SectionEditorConfig config;
    int firstLine = 0;
    ChartEdit edit;
};

ChartViewNotes::ChartViewNotes(ChartViewNotesHost &host, NoteRepository &notes, const LocalIdentity &identity, ModalLayerHost &dialogs,
                       MessageBarHost &messages, MemberStores memberStores)
    : m_host(host), m_notes(notes), m_identity(identity), m_dialogs(dialogs), m_messages(messages),
      m_memberStores(std::move(memberStores)),
      m_alive(std::make_shared<ChartViewNotes *>(this))
{
}

ChartViewNotes::~ChartViewNotes() = default;

QString ChartViewNotes::memberId() const
{
    return m_identity.updatedBy();
}

void ChartViewNotes::enterSong(const QString &songId)
{
    m_reanchor.reset();
    m_highlight.reset();
    m_list.clear();
    recompute();
    watch(songId);
    fireAndForget(loadNotes(m_alive), QStringLiteral("chart notes"));
}

void ChartViewNotes::watch(const QString &songId)
{
    m_subscription = {};
    m_reloadPending = false;
    m_watched = m_notes.watchForSong(memberId(), songId);
    m_subscription = m_watched->subscribe([this, songId](const std::vector<Note> &notes) { onNotesChanged(songId, notes); });
}

void ChartViewNotes::onNotesChanged(const QString &songId, const std::vector<Note> &notes)
{
    if (songId != m_host.displayedSong().id() || notesEqual(notes, m_list))
        return;
    if (m_host.rowUpdatesHeld() || pickActive()) {
        m_reloadPending = true;
        return;
    }
    m_list = notes;
    recompute();
    m_host.notesChanged();
}

Task<> ChartViewNotes::loadNotes(std::weak_ptr<ChartViewNotes *> self)
{
    const auto alive = lockNotes(self);
    if (!alive)
        co_return;
    ChartViewNotes *notes = *alive;
    const QString songId = notes->m_host.displayedSong().id();
    Task<std::vector<Note>> read = notes->m_notes.listForSong(notes->memberId(), songId);
    std::vector<Note> list = co_await read;
    const auto still = lockNotes(self);
    if (!still || (*still)->m_host.displayedSong().id() != songId)
        co_return;
    notes = *still;
    notes->m_reloadPending = false;
    notes->m_list = std::move(list);
    notes->recompute();
    notes->m_host.notesChanged();
}

Task<> ChartViewNotes::afterRelease()
{
    if (!m_reloadPending || pickActive() || m_host.rowUpdatesHeld())
        co_return;
    Task<> load = loadNotes(m_alive);
    co_await load;
}

void ChartViewNotes::recompute()
{
    m_resolved = resolveNotesForSong(m_list, m_host.displayedChart(), memberId());
    maybeLoadAuthorNames();
}

void ChartViewNotes::maybeLoadAuthorNames()
{
    if (!m_memberStores || m_authorsLoading)
        return;
    QSet<QString> wanted = m_authors.missing(m_resolved);
    if (wanted.isEmpty())
        return;
    m_authorsLoading = true;
    fireAndForget(loadAuthorNames(m_alive, std::move(wanted)), QStringLiteral("note author names"));
}

// A failing member store leaves the labels empty.
Task<> ChartViewNotes::loadAuthorNames(std::weak_ptr<ChartViewNotes *> self, QSet<QString> wanted)
{
    QString bandId;
    std::unique_ptr<RemoteMemberStore> store;
    std::optional<std::vector<BandMemberInfo>> roster;
    try {
        if (const auto alive = lockNotes(self)) {
            bandId = (*alive)->m_host.displayedSong().bandId();
            store = (*alive)->m_memberStores();
        }
        if (store) {
            Task<std::optional<std::vector<BandMemberInfo>>> reading = firstRoster(*store, bandId);
            roster = co_await reading;
        }
    } catch (...) {
        logDebug(QStringLiteral("Note author names: ") + describeException(std::current_exception()));
    }
    const auto still = lockNotes(self);
    if (!still)
        co_return;
    ChartViewNotes *notes = *still;
    notes->m_authorsLoading = false;
    if (roster && notes->m_host.displayedSong().bandId() == bandId && notes->m_authors.store(*roster, wanted))
        notes->m_host.notesChanged();
}

void ChartViewNotes::reportOrphansSince(int before)
{
    const std::optional<QString> message = orphanDeltaMessage(before, orphanCount());
    if (!message)
        return;
    m_messages.hideCurrent();
    const std::weak_ptr<ChartViewNotes *> self = m_alive;
    m_messages.showWithAction(*message, MessageBarAction{QStringLiteral("Show"), [self] {
                                  if (const auto alive = lockNotes(self))
                                      (*alive)->revealOrphanNotes();
                              }},
                              {});
}

void ChartViewNotes::revealOrphanNotes()
{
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
    if (choices.size() == 1) {
        run(choices.front());
        return;
    }
    QMenu menu(m_host.page());
    menu.setObjectName(QStringLiteral("chartTapMenu"));
    for (const ChartTapChoice choice : choices)
        menu.addAction(chartTapChoiceLabel(choice))->setData(static_cast<int>(choice));
    const QPointer<QAction> chosen = menu.exec(position.toPoint());
    if (chosen)
        run(static_cast<ChartTapChoice>(chosen->data().toInt()));
}

void ChartViewNotes::onLineInteract(const LinePtr &line, int lineIndex, QPointF globalPosition)
{
    if (pickActive()) {
        fireAndForget(m_host.guarded(QStringLiteral("moving a note"), [self = std::weak_ptr(m_alive), lineIndex] {
                          return runPickLine(self, lineIndex);
                      }),
                      QStringLiteral("note pick"));
        return;
    }
    const auto *comment = dynamic_cast<const CommentLine *>(line.get());
    const ChordProParse parse = parseChordProWithOffsets(m_host.displayedSong().chordproBody());
    const qsizetype section = sectionIndexForLine(parse.sectionSpans, lineIndex);
    const auto sections = parse.song.sections();
    const bool realSection = section < sections.size() && sections[section]->kind() != SectionKind::none;
    const qsizetype last = tabBlockLastLineIndex(parse, lineIndex);
    const std::optional<ResolvedNote> own = ownNoteAtLine(m_resolved, lineIndex, last);
    const std::weak_ptr<ChartViewNotes *> self = m_alive;
    const QString text = comment ? comment->text().toString() : QString();
    const int style = comment ? static_cast<int>(comment->style()) : 0;
    runChoices(globalPosition, lineTapChoices(comment != nullptr, m_host.canEdit(), realSection, own.has_value()),
               [this, self, lineIndex, own, section, text, style](ChartTapChoice choice) {
                   std::function<Task<>()> action;
                   switch (choice) {
                   case ChartTapChoice::editComment: action = [self, text, style, lineIndex] { return runEditComment(self, text, style, lineIndex); }; break;
                   case ChartTapChoice::addComment: action = [self, lineIndex] { return runAuthorComment(self, lineIndex); }; break;
                   case ChartTapChoice::editSection: action = [self, section] { return runEditSection(self, int(section)); }; break;
                   case ChartTapChoice::createSection: action = [self, lineIndex] { return runCreateSection(self, lineIndex); }; break;
                   case ChartTapChoice::editNote: action = [self, own] { return runEditNote(self, *own); }; break;
                   case ChartTapChoice::addNote: action = [self, lineIndex] { return runAddNote(self, lineIndex); }; break;
                   }
                   fireAndForget(m_host.guarded(chartTapChoiceLabel(choice), std::move(action)), QStringLiteral("chart tap"));
               });
}

void ChartViewNotes::onSectionInteract(int sectionIndex, QPointF globalPosition)
{
    if (pickActive())
        return;
    const ChordProParse parse = parseChordProWithOffsets(m_host.displayedSong().chordproBody());
    if (sectionIndex < 0 || sectionIndex >= parse.sectionSpans.size())
        return;
    const ChordProSectionSpan &span = parse.sectionSpans[sectionIndex];
    const bool hasLines = span.lineCount > 0;
    const std::optional<ResolvedNote> own = hasLines ? ownNoteAtLine(m_resolved, span.firstLine, span.firstLine) : std::nullopt;
    const std::weak_ptr<ChartViewNotes *> self = m_alive;
    const int firstLine = int(span.firstLine);
    runChoices(globalPosition, sectionTapChoices(m_host.canEdit(), own.has_value()),
               [this, self, sectionIndex, own, hasLines, firstLine](ChartTapChoice choice) {
                   std::function<Task<>()> action;
                   if (choice == ChartTapChoice::editSection)
                       action = [self, sectionIndex] { return runEditSection(self, sectionIndex); };
                   else if (choice == ChartTapChoice::editNote)
                       action = [self, own] { return runEditNote(self, *own); };
                   else if (hasLines)
                       action = [self, firstLine] { return runAddNote(self, firstLine); };
                   else
                       action = [self] { return runAddNote(self, std::nullopt); };
                   fireAndForget(m_host.guarded(chartTapChoiceLabel(choice), std::move(action)), QStringLiteral("section tap"));
               });
}

// Notes -------------------------------------------------------------------------------------------

void ChartViewNotes::addSongNote()
{
    fireAndForget(m_host.guarded(QStringLiteral("adding a song note"), [self = std::weak_ptr(m_alive)] { return runAddNote(self, std::nullopt); }),
                  QStringLiteral("song note"));
}

void ChartViewNotes::editNote(const ResolvedNote &note)
{
    fireAndForget(m_host.guarded(QStringLiteral("editing a note"), [self = std::weak_ptr(m_alive), note] { return runEditNote(self, note); }),
                  QStringLiteral("edit note"));
}

NoteEditorRequest ChartViewNotes::noteEditorRequest(bool lineNote) const
{
    NoteEditorRequest request;
    request.offerBandVisibility = !m_identity.isAnonymous();
    request.title = QString::fromLatin1(lineNote ? kMyNote : kSongNote);
    if (lineNote)
        request.bandTitle = QString::fromLatin1(kBandNote);
    return request;
}

Task<> ChartViewNotes::runAddNote(std::weak_ptr<ChartViewNotes *> self, std::optional<int> lineIndex)
{
    const auto alive = lockNotes(self);
    if (!alive)
        co_return;
    ChartViewNotes *notes = *alive;
    std::optional<NoteAnchor> anchor;
    if (lineIndex) {
        const QStringList fingerprints = songLineFingerprints(notes->m_host.displayedChart());
        if (*lineIndex >= 0 && *lineIndex < fingerprints.size())
            anchor = anchorForLine(fingerprints, *lineIndex);
    }
    Task<std::optional<NoteEditorResult>> dialog = showNoteEditorDialog(notes->m_dialogs, notes->noteEditorRequest(anchor.has_value()));
    const std::optional<NoteEditorResult> result = co_await dialog;
    const auto still = lockNotes(self);
    if (!still || !result || result->action != NoteEditorAction::save)
        co_return;
    notes = *still;
    const Song &song = notes->m_host.displayedSong();
    NewNote created{song.bandId(), result->body, notes->memberId(), song.id(), notes->memberId(), result->visibility};
    if (anchor) {
        created.anchorOccurrence = anchor->occurrence;
        created.anchorText = anchor->fingerprint;
        created.lineAnchor = *lineIndex;
    }
    Task<Note> create = notes->m_notes.create(std::move(created));
    const Note note = co_await create;
    const auto after = lockNotes(self);
    if (!after)
        co_return;
    (*after)->revealNotesLayer();
    Task<> load = loadNotes(self);
    co_await load;
    if (anchor)
        revealNote(self, note.id());
}

Task<> ChartViewNotes::runEditNote(std::weak_ptr<ChartViewNotes *> self, ResolvedNote resolved)
{
    const auto alive = lockNotes(self);
    if (!alive)
        co_return;
    ChartViewNotes *notes = *alive;
    const bool lineNote = resolved.isLineNote();
    NoteEditorRequest request = notes->noteEditorRequest(lineNote);
    request.initial = resolved.note.body();
    request.initialVisibility = resolved.note.visibility();
    request.allowDelete = true;
    request.allowReanchor = lineNote;
    Task<std::optional<NoteEditorResult>> dialog = showNoteEditorDialog(notes->m_dialogs, request);
    const std::optional<NoteEditorResult> result = co_await dialog;
    const auto still = lockNotes(self);
    if (!still || !result)
        co_return;
    notes = *still;
    switch (result->action) {
    case NoteEditorAction::deleteNote: {
        Task<> remove = notes->m_notes.softDelete(resolved.note.id(), notes->memberId());
        co_await remove;
        Task<> load = loadNotes(self);
        co_await load;
        break;
    }
    case NoteEditorAction::reanchor:
        notes->startReanchorPick(resolved);
        break;
    case NoteEditorAction::save: {
        NoteChanges changes;
        changes.body = result->body;
        changes.visibility = result->visibility;
        changes.updatedBy = notes->memberId();
        Task<Note> update = notes->m_notes.update(resolved.note.copyWith(changes));
        co_await update;
        Task<> load = loadNotes(self);
        co_await load;
        revealNote(self, resolved.note.id());
        break;
    }
    }
}

Task<> ChartViewNotes::runPickLine(std::weak_ptr<ChartViewNotes *> self, int lineIndex)
{
    const auto alive = lockNotes(self);
    if (!alive || !(*alive)->m_reanchor)
        co_return;
    ChartViewNotes *notes = *alive;
    const QStringList fingerprints = songLineFingerprints(notes->m_host.displayedChart());
    if (lineIndex < 0 || lineIndex >= fingerprints.size())
        co_return;
    const NoteAnchor anchor = anchorForLine(fingerprints, lineIndex);
    const Note moving = notes->m_reanchor->note;
    notes->m_reanchor.reset();
    notes->m_highlight.reset();
    notes->m_host.notesChanged();
    Task<> release = notes->m_host.releaseHeldRow();
    co_await release;
    const auto still = lockNotes(self);
    if (!still)
        co_return;
    notes = *still;
    NoteChanges changes;
    changes.lineAnchor = qint64(lineIndex);
    changes.anchorText = anchor.fingerprint;
    changes.anchorOccurrence = anchor.occurrence;
    changes.updatedBy = notes->memberId();
    Task<Note> update = notes->m_notes.update(moving.copyWith(changes));
    co_await update;
    Task<> load = loadNotes(self);
    co_await load;
}

void ChartViewNotes::revealNote(const std::weak_ptr<ChartViewNotes *> &self, const QString &noteId)
{
    if (const auto shown = lockNotes(self)) {
        (*shown)->m_reveal = RevealNoteRequest{noteId, ++(*shown)->m_revealCount};
        (*shown)->m_host.notesChanged();
    }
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
    const ResolvedNote note = *m_reanchor;
    m_reanchor.reset();
    m_highlight.reset();
    m_host.notesChanged();
    editNote(note);
}

// Chart text edits ------------------------------------------------------------------------------

std::optional<ChartViewNotes *> ChartViewNotes::lockForChartEdit(const std::weak_ptr<ChartViewNotes *> &self)
{
    const auto alive = lockNotes(self);
    if (!alive || !(*alive)->m_host.canEdit())
        return std::nullopt;
    return alive;
}

ChartViewNotes::ChartSource ChartViewNotes::chartSource() const
{
    QString text = m_host.displayedSong().chordproBody();
    ChordProParse parse = parseChordProWithOffsets(text);
    return {std::move(text), std::move(parse)};
}


void ChartViewNotes::authorComment(std::optional<int> beforeLineIndex)
{
    fireAndForget(m_host.guarded(QStringLiteral("adding a comment"),
                                 [self = std::weak_ptr(m_alive), beforeLineIndex] { return runAuthorComment(self, beforeLineIndex); }),
                  QStringLiteral("chart comment"));
}

Task<> ChartViewNotes::runCommentEdit(std::weak_ptr<ChartViewNotes *> self, AnnotateRequest request, ChartEdit edit)
{
    const auto alive = lockForChartEdit(self);
    if (!alive)
        co_return;
    Task<std::optional<AnnotateResult>> dialog = showAnnotateDialog((*alive)->m_dialogs, std::move(request));
    const std::optional<AnnotateResult> result = co_await dialog;
    const auto still = lockNotes(self);
    if (!still || !result)
        co_return;
    const std::optional<QString> edited = edit((*still)->chartSource(), *result);
    if (!edited)
        co_return;
    Task<> persist = (*still)->m_host.persistSource(*edited);
    co_await persist;
}

Task<> ChartViewNotes::runAuthorComment(std::weak_ptr<ChartViewNotes *> self, std::optional<int> beforeLineIndex)
{
    return runCommentEdit(std::move(self), AnnotateRequest{},
                          [beforeLineIndex](const ChartSource &chart, const AnnotateResult &result) -> std::optional<QString> {
                              const QList<ChordProLineSpan> &lines = chart.parse.lineSpans;
                              const qsizetype offset = beforeLineIndex && *beforeLineIndex < lines.size() ? lines[*beforeLineIndex].start : 0;
                              return insertComment(chart.text, offset, CommentLine(result.commentText, result.commentStyle));
                          });
}

Task<> ChartViewNotes::runEditComment(std::weak_ptr<ChartViewNotes *> self, QString commentText, int style, int lineIndex)
{
    AnnotateRequest request;
    request.initialCommentText = commentText;
    request.allowDeleteComment = true;
    request.initialCommentStyle = static_cast<CommentStyle>(style);
    return runCommentEdit(std::move(self), std::move(request),
                          [lineIndex](const ChartSource &chart, const AnnotateResult &result) -> std::optional<QString> {
                              if (lineIndex >= chart.parse.lineSpans.size())
                                  return std::nullopt;
                              const ChordProLineSpan &span = chart.parse.lineSpans[lineIndex];
                              return result.toDelete ? deleteCommentLine(chart.text, span)
                                                     : replaceCommentLine(chart.text, span, CommentLine(result.commentText, result.commentStyle));
                          });
}

Task<> ChartViewNotes::runSectionEdit(std::weak_ptr<ChartViewNotes *> self, SectionPlanner planner)
{
    const auto alive = lockForChartEdit(self);
    if (!alive)
        co_return;
    const ChartSource chart = (*alive)->chartSource();
    std::optional<SectionEditPlan> plan = planner(chart);
    if (!plan)
        co_return;
    const int first = plan->firstLine;
    AnnotateRequest request;
    request.section = std::move(plan->config);
    request.onSectionExtentPreview = [self, first](int count) {
        if (const auto shown = lockNotes(self)) {
            (*shown)->m_highlight = count > 0 ? std::optional<HighlightLines>(HighlightLines{first, first + count - 1}) : std::nullopt;
            (*shown)->m_host.notesChanged();
        }
    };
    Task<std::optional<AnnotateResult>> dialog = showAnnotateDialog((*alive)->m_dialogs, request);
    const std::optional<AnnotateResult> result = co_await dialog;
    const auto still = lockNotes(self);
    if (!still)
        co_return;
    (*still)->m_highlight.reset();
    (*still)->m_host.notesChanged();
    if (!result)
        co_return;
    const std::optional<QString> edited = plan->edit(chart, *result);
    if (!edited)
        co_return;
    Task<> persist = (*still)->m_host.persistSource(*edited);
    co_await persist;
}

Task<> ChartViewNotes::runEditSection(std::weak_ptr<ChartViewNotes *> self, int sectionIndex)
{
    return runSectionEdit(std::move(self), [sectionIndex](const ChartSource &chart) -> std::optional<SectionEditPlan> {
        const auto sections = chart.parse.song.sections();
        if (sectionIndex < 0 || sectionIndex >= sections.size())
            return std::nullopt;
        const Section &section = *sections[sectionIndex];
        const ChordProSectionSpan span = chart.parse.sectionSpans[sectionIndex];
        const int lineCount = int(span.lineCount);
        const int following = int(followingNoneRunLength(chart.parse, sectionIndex));
        SectionEditPlan plan;
        plan.config.kind = section.kind();
        plan.config.label = section.labelText();
        plan.config.lineCount = lineCount;
        plan.config.minLineCount = lineCount == 0 ? 0 : 1;
        plan.config.maxLineCount = lineCount + following;
        plan.config.isEditing = true;
        const qsizetype first = span.firstLine;
        plan.config.previewText = [text = chart.text, lineSpans = chart.parse.lineSpans, first](int count) {
            return count == 0 ? QStringLiteral("(empty section)") : sectionPreview(text, lineSpans, first, count);
        };
        plan.firstLine = int(first);
        plan.edit = [sectionIndex, span, lineCount](const ChartSource &chart, const AnnotateResult &result) -> std::optional<QString> {
            const Section &section = *chart.parse.song.sections()[sectionIndex];
            if (result.toDelete)
                return removeSection(chart.text, span);
            QString edited = chart.text;
            if (result.sectionKind == section.kind() && result.sectionLabel != section.label())
                edited = setSectionLabel(edited, parseChordProWithOffsets(edited).sectionSpans[sectionIndex], result.sectionKind, result.sectionLabel);
            else if (result.sectionKind != section.kind())
                edited = retagSection(edited, parseChordProWithOffsets(edited).sectionSpans[sectionIndex], result.sectionKind, result.sectionLabel);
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

Task<> ChartViewNotes::runCreateSection(std::weak_ptr<ChartViewNotes *> self, int lineIndex)
{
    return runSectionEdit(std::move(self), [lineIndex](const ChartSource &chart) -> std::optional<SectionEditPlan> {
        const qsizetype sectionIndex = sectionIndexForLine(chart.parse.sectionSpans, lineIndex);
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
            if (result.sectionLineCount < 1)
                return std::nullopt;
            return wrapLinesInSection(chart.text, chart.parse.lineSpans, lineIndex, result.sectionLineCount, result.sectionKind,
                                      result.sectionLabel);
        };
        return plan;
    });
}
