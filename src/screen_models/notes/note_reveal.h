#pragma once

#include "common/clock.h"
#include "common/observable/subscription.h"
#include "common/observable/value_holder.h"
#include "screen_models/notes/resolved_note.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

// A host's request to show a note it has just saved; a new record, with the next sequence
// number, per request.
struct RevealNoteRequest {
    QString noteId;
    int sequence = 0;

    bool operator==(const RevealNoteRequest &) const = default;
};

// The id of the one pin card open on a chart view, if any.
using OpenNoteId = ValueHolder<std::optional<QString>>;

// Reveals a saved note: when a row that carries it is built in pin mode, its card opens after the
// frame and closes 2,500 ms later, unless another note was opened meanwhile. A request is handled
// once; in card mode, and for notes not drawn on a line, it opens nothing.
class NoteReveal {
public:
    static constexpr std::chrono::milliseconds kRevealDuration{2500};

    // `isShown`: whether the chart view is still on screen when a deferred step runs.
    NoteReveal(Clock &clock, OpenNoteId &openNoteId, std::function<bool()> isShown);
    ~NoteReveal();

    // The view was given a different request (or none).
    void setRequest(std::optional<RevealNoteRequest> request);
    // A row's notes were built, as cards or as pins.
    void maybeReveal(const std::vector<ResolvedNote> &lineNotes, bool cards);
    // Stops a running reveal: its timer and its watch on the open note.
    void disarm();

private:
    void arm(const QString &noteId);

    Clock &m_clock;
    OpenNoteId &m_openNoteId;
    std::function<bool()> m_isShown;
    std::optional<RevealNoteRequest> m_request;
    std::optional<RevealNoteRequest> m_lastHandled;
    TimerHandle m_timer;
    Subscription m_watch;
    QObject m_deferred; // pending after-frame steps end with the reveal
};
