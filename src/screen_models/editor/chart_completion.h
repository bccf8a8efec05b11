#pragma once

#include "common/clock.h"
#include "screen_models/editor/chord_suggestions.h"

#include <QString>
#include <Qt>
#include <chrono>
#include <functional>
#include <optional>

// The chart field's text and selection (anchor and caret, as the field holds them).
struct ChartEditingValue {
    QString text;
    qsizetype anchor = 0;
    qsizetype caret = 0;

    bool collapsed() const { return anchor == caret; }
};

// A replacement the field applies as one edit: the range [start, end) becomes the insertion and
// the caret is put at caret.
struct CompletionEdit {
    qsizetype start = 0;
    qsizetype end = 0;
    QString insertion;
    qsizetype caret = 0;

    bool operator==(const CompletionEdit &) const = default;
};

// The chart field's completion: idle; a list of directives or chords opened by a typed "{" or
// "[" and filtered as the user types; or the help about the directive or chord at a caret that
// rested 300 ms after moving (never after typing). Plain state fed by the field's changes, focus
// and keys; the view draws it and applies the edits it answers. Every change is told to onChanged.
class ChartCompletion {
public:
    static constexpr std::chrono::milliseconds kHelpDelay{300};

    explicit ChartCompletion(Clock &clock);
    ChartCompletion(const ChartCompletion &) = delete;
    ChartCompletion &operator=(const ChartCompletion &) = delete;

    std::function<void()> onChanged;

    // Starts from the field's current value, idle.
    void reset(const ChartEditingValue &value, bool hasFocus);
    // Every change of the field's text or selection.
    void valueChanged(const ChartEditingValue &value);
    void focusChanged(bool hasFocus);

    struct KeyOutcome {
        bool handled = false;
        // The highlighted entry to insert.
        std::optional<CompletionEdit> edit;
    };
    // A key press or repeat that reaches the field while a list or help is open.
    KeyOutcome keyPressed(int key, Qt::KeyboardModifiers modifiers);

    // Inserts an entry of the open list (a click on its row).
    std::optional<CompletionEdit> accept(const CompletionEntry &entry);
    // Highlights a row (pointing at it); whether the highlight moved.
    bool highlight(int index);
    // Closes the list and the help (scrolling, Esc).
    void close();

    bool isListOpen() const { return m_triggerOffset >= 0; }
    bool isHelpShown() const { return m_help.has_value(); }
    std::optional<CompletionKind> listKind() const { return m_kind; }
    const CompletionEntries &entries() const { return m_entries; }
    int highlighted() const { return m_highlighted; }
    // The help box's subject: the highlighted entry while a list is open, else the help's entry.
    const CompletionEntry *helpSubject() const;
    // The offset whose caret the popup follows.
    qsizetype caretOffset() const { return m_value.caret; }

private:
    void openList(CompletionKind kind, qsizetype triggerOffset);
    void refilter();
    void showContextualHelp();
    void setEntries(CompletionEntries entries);
    void resetToIdle();
    void changed();

    Clock &m_clock;
    ChartEditingValue m_value;
    bool m_hasFocus = false;
    qsizetype m_triggerOffset = -1;
    std::optional<CompletionKind> m_kind;
    CompletionEntries m_entries;
    int m_highlighted = 0;
    std::vector<ChordSuggestion> m_chartChords;
    std::optional<CompletionHelpRange> m_help;
    TimerHandle m_helpTimer;
};

// The scroll offset that brings a row of the fixed-height list into view; the offset unchanged
// when the row is visible.
double revealListRowOffset(int index, double offset, double visibleHeight, double maxOffset);
