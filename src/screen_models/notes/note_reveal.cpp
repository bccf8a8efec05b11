/*
 * Opens a requested note's card and closes it again through the shared open note id. setRequest
 * stores the request; maybeReveal matches it against a row's notes and defers to arm, which opens
 * the card and starts a timer and a watch. disarm ends both but leaves the card as it is.
 */
#include "screen_models/notes/note_reveal.h"

#include "common/async/after_frame.h"

#include <algorithm>

NoteReveal::NoteReveal(Clock &clock, OpenNoteId &openNoteId, std::function<bool()> isShown)
    : m_clock(clock), m_openNoteId(openNoteId), m_isShown(std::move(isShown))
{
}

NoteReveal::~NoteReveal()
{
    disarm();
}

void NoteReveal::setRequest(std::optional<RevealNoteRequest> request)
{
    if (request == m_request)
        return;
    const std::optional<RevealNoteRequest> previous = std::exchange(m_request, std::move(request));
    if (!m_request) {
        m_lastHandled.reset();
        return;
    }
    disarm();
    // disarm took away the timer that would have closed the earlier card, so this step closes it,
    // checking again after the frame in case another note was opened.
    if (previous && m_openNoteId.value() == previous->noteId) {
        runAfterFrame(&m_deferred, [this, id = previous->noteId] {
            if (m_isShown() && m_openNoteId.value() == id)
                m_openNoteId.set(std::nullopt);
        });
    }
}

void NoteReveal::maybeReveal(const std::vector<ResolvedNote> &lineNotes, bool cards)
{
    // The sequence takes part in the comparison, so the same note under a new number counts as a
    // new request.
    if (!m_request || m_request == m_lastHandled)
        return;
    const QString id = m_request->noteId;
    if (std::none_of(lineNotes.begin(), lineNotes.end(), [&](const ResolvedNote &note) { return note.note.id() == id; }))
        return;
    m_lastHandled = m_request;
    if (cards)
        return; // the card is already in sight
    runAfterFrame(&m_deferred, [this, id] {
        if (m_isShown())
            arm(id);
    });
}

void NoteReveal::arm(const QString &noteId)
{
    disarm();
    m_openNoteId.set(noteId);
    m_timer = m_clock.singleShot(kRevealDuration, [this, noteId] {
        // Moved out of the member first: closing the card notifies the watch, whose disarm would
        // otherwise cancel this timer from inside its own callback.
        TimerHandle fired = std::move(m_timer);
        if (m_isShown() && m_openNoteId.value() == noteId)
            m_openNoteId.set(std::nullopt);
        disarm();
    });
    m_watch = m_openNoteId.subscribe([this, noteId](const std::optional<QString> &open) {
        if (open != noteId)
            disarm();
    });
}

void NoteReveal::disarm()
{
    m_timer.cancel();
    m_watch.release();
}
