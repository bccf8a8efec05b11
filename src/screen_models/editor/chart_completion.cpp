/*
 * Moves between three states: idle, an open list, and a help box. valueChanged() routes each
 * change from the field: an open list is refiltered, a typed "{" or "[" opens one, and a bare
 * caret move arms the timer that leads to showContextualHelp(). The trigger offset doubles as the
 * open flag, with -1 for no list. accept() only computes a replacement and closes the list; the
 * stored text changes when valueChanged() or reset() is next called.
 */
#include "screen_models/editor/chart_completion.h"

#include "chart/chordpro/directive_reference.h"

#include <algorithm>

namespace {

// revealListRowOffset() is right only while the view draws its rows at this height.
constexpr double kRowHeightPx = 20;

CompletionEntries directiveEntries(QStringView typed)
{
    CompletionEntries entries;
    for (ChordProDirectiveInfo &row : matchChordProDirectives(typed))
        entries.push_back({std::move(row)});
    return entries;
}

CompletionEntries chordEntries(const std::vector<ChordSuggestion> &chords)
{
    CompletionEntries entries;
    entries.reserve(chords.size());
    for (const ChordSuggestion &chord : chords)
        entries.push_back({chord});
    return entries;
}

QChar triggerOf(CompletionKind kind)
{
    return kind == CompletionKind::Directive ? u'{' : u'[';
}

} // namespace

ChartCompletion::ChartCompletion(Clock &clock) : m_clock(clock) {}

// Does not call onChanged, unlike close(), so a caller that needs a redraw must see to it.
void ChartCompletion::reset(const ChartEditingValue &value, bool hasFocus)
{
    m_value = value;
    m_hasFocus = hasFocus;
    m_helpTimer.cancel();
    resetToIdle();
}

void ChartCompletion::valueChanged(const ChartEditingValue &value)
{
    const bool textChanged = value.text != m_value.text;
    if (!textChanged && value.anchor == m_value.anchor && value.caret == m_value.caret)
        return;
    // Read before m_value is overwritten, because the one-character test below compares against
    // it.
    const qsizetype previousLength = m_value.text.size();
    m_value = value;

    if (!m_hasFocus) {
        close();
        return;
    }
    if (isListOpen()) {
        refilter();
        return;
    }
    if (!textChanged) {
        const qsizetype caret = m_value.caret;
        // Both ends count as inside: help on a range from 0 to 4 stays for carets 0 to 4.
        if (m_help && m_value.collapsed() && m_help->start <= caret && caret <= m_help->end)
            return;
        if (m_help) {
            m_help.reset();
            changed();
        }
        // Each caret move restarts the delay, so help waits for the caret to rest; a selection
        // arms no timer.
        m_helpTimer.cancel();
        if (m_value.collapsed())
            m_helpTimer = m_clock.singleShot(kHelpDelay, [this] { showContextualHelp(); });
        return;
    }
    m_helpTimer.cancel();
    const qsizetype caret = m_value.caret;
    // Only one character typed at a collapsed caret opens a list: pastes and typing over a
    // selection do not.
    if (m_value.collapsed() && caret > 0 && caret <= m_value.text.size() && m_value.text.size() == previousLength + 1) {
        // Going from "ab" to "ab[" puts the caret at 3, so the trigger offset is 2.
        const QChar typed = m_value.text[caret - 1];
        if (typed == u'{' || typed == u'[') {
            openList(typed == u'{' ? CompletionKind::Directive : CompletionKind::Chord, caret - 1);
            return;
        }
    }
    // The help's range was measured in the text before this edit, so it can't be kept.
    if (m_help) {
        m_help.reset();
        changed();
    }
}

void ChartCompletion::focusChanged(bool hasFocus)
{
    m_hasFocus = hasFocus;
    if (!hasFocus)
        close();
}

ChartCompletion::KeyOutcome ChartCompletion::keyPressed(int key, Qt::KeyboardModifiers modifiers)
{
    if (!isListOpen() && !isHelpShown())
        return {};
    // Combinations such as Shift+Down stay with the field even while a list is open.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier))
        return {};
    if (key == Qt::Key_Escape) {
        close();
        return {true};
    }
    // With only help shown, Escape is the one key taken.
    if (!isListOpen())
        return {};
    switch (key) {
    case Qt::Key_Tab:
        if (m_highlighted >= 0 && m_highlighted < int(m_entries.size()))
            return {true, accept(m_entries[std::size_t(m_highlighted)])};
        return {true};
    case Qt::Key_Down:
    case Qt::Key_Up:
        // The highlight stops at the ends: with 5 rows, Down on row 4 clamps 5 back to 4. An empty
        // list must be skipped, as std::clamp needs its low bound not above its high one.
        if (!m_entries.empty())
            highlight(std::clamp(m_highlighted + (key == Qt::Key_Down ? 1 : -1), 0, int(m_entries.size()) - 1));
        return {true};
    default:
        return {};
    }
}

std::optional<CompletionEdit> ChartCompletion::accept(const CompletionEntry &entry)
{
    if (!isListOpen() || m_value.text.size() < m_triggerOffset)
        return std::nullopt;
    const qsizetype start = m_triggerOffset;
    // With "ab[Am", trigger 2 and caret 5, the range is [2, 5); inserting "[Am7]" then puts the
    // caret at 2 + 5 = 7. Text after the caret is kept.
    const qsizetype end = std::clamp(m_value.caret, start, m_value.text.size());
    // Read before closing: the entry may be a row of the list that closing clears.
    CompletionEdit edit{start, end, entry.insertion(), start + entry.caretOffsetInInsertion()};
    close();
    return edit;
}

bool ChartCompletion::highlight(int index)
{
    if (index == m_highlighted || index < 0 || index >= int(m_entries.size()))
        return false;
    m_highlighted = index;
    changed();
    return true;
}

void ChartCompletion::close()
{
    // Comes before the idle check because help can be pending while nothing is shown yet.
    m_helpTimer.cancel();
    if (!isListOpen() && !isHelpShown())
        return;
    resetToIdle();
    changed();
}

// The pointer leads into m_entries or m_help, so it must not be kept across a state change.
const CompletionEntry *ChartCompletion::helpSubject() const
{
    if (isListOpen()) {
        if (m_highlighted >= 0 && m_highlighted < int(m_entries.size()))
            return &m_entries[std::size_t(m_highlighted)];
        return nullptr;
    }
    return m_help ? &m_help->entry : nullptr;
}

void ChartCompletion::openList(CompletionKind kind, qsizetype triggerOffset)
{
    m_helpTimer.cancel();
    m_kind = kind;
    m_triggerOffset = triggerOffset;
    m_help.reset();
    if (kind == CompletionKind::Chord) {
        // Collected once per opening and reused by refilter(). A chart without chords opens an
        // empty list, which typing a root letter can fill.
        m_chartChords = chartChordSuggestions(m_value.text);
        m_entries = chordEntries(m_chartChords);
    } else {
        m_entries = directiveEntries(QStringView());
    }
    m_highlighted = 0;
    changed();
}

void ChartCompletion::refilter()
{
    const QString &text = m_value.text;
    const qsizetype caret = m_value.caret;
    // The offsets are checked before the text is indexed, as an edit may have removed the trigger
    // or moved the caret ahead of it.
    if (!m_value.collapsed() || m_triggerOffset >= caret || m_triggerOffset >= text.size() || caret > text.size() ||
        text[m_triggerOffset] != triggerOf(*m_kind)) {
        close();
        return;
    }
    // For "ab[Am" with trigger 2 and caret 5 this is mid(3, 2), "Am".
    const QStringView typed = QStringView(text).mid(m_triggerOffset + 1, caret - m_triggerOffset - 1);
    if (typed.contains(u'\n')) {
        close();
        return;
    }
    CompletionEntries entries;
    // matchChordSuggestions() returns nothing for empty text, so deleting back to "[" needs its
    // own branch or the list would close.
    if (*m_kind == CompletionKind::Directive)
        entries = directiveEntries(typed);
    else if (typed.isEmpty())
        entries = chordEntries(m_chartChords);
    else
        entries = chordEntries(matchChordSuggestions(typed, m_chartChords));
    // Once closed here, the list does not come back on deleting; a new trigger must be typed.
    if (entries.empty()) {
        close();
        return;
    }
    setEntries(std::move(entries));
}

void ChartCompletion::showContextualHelp()
{
    if (isListOpen() || !m_hasFocus || !m_value.collapsed())
        return;
    // The directive is tried first, so it wins over a chord written inside its line.
    std::optional<CompletionHelpRange> subject = chordProDirectiveAtCaret(m_value.text, m_value.caret);
    if (!subject)
        subject = chordAtCaret(m_value.text, m_value.caret);
    if (!subject)
        return;
    m_help = std::move(subject);
    changed();
}

void ChartCompletion::setEntries(CompletionEntries entries)
{
    m_entries = std::move(entries);
    // An index into the old rows would point at a different entry in the new ones.
    m_highlighted = 0;
    changed();
}

// Neither cancels the timer nor notifies; callers do what they need of both.
void ChartCompletion::resetToIdle()
{
    m_triggerOffset = -1;
    m_kind.reset();
    m_entries.clear();
    m_chartChords.clear();
    m_highlighted = 0;
    m_help.reset();
}

void ChartCompletion::changed()
{
    if (onChanged)
        onChanged();
}

double revealListRowOffset(int index, double offset, double visibleHeight, double maxOffset)
{
    const double top = index * kRowHeightPx;
    if (top < offset)
        return top;
    // Row 7 spans 140 to 160; with offset 0 and 100 visible, the offset becomes 60, or maxOffset
    // if that is less.
    if (top + kRowHeightPx > offset + visibleHeight)
        return std::min(top + kRowHeightPx - visibleHeight, maxOffset);
    return offset;
}
