/*
 * Holds a setlist's entries as rows, each pairing an entry with a generated key, and edits them in
 * place. Edits that add rows first build the whole list as it would become and pass it to
 * validateProposed; m_rows is touched only after that returns, so a throw leaves the rows as they
 * were. Inserting, removing and reordering end in reindex, which makes order equal position again.
 * adopt swaps in a newly stored list and carries keys over by comparing entries with their order
 * left out.
 */
#include "screen_models/setlist/setlist_entries_editor.h"

#include "common/uuid.h"
#include "data/repository/input_limits.h"
#include "records/setlist.h"

#include <algorithm>

namespace {

// The entry's identity in a row: everything but its position.
Json withoutOrder(const SetlistEntry &entry)
{
    // Setting order to 0 on both sides of a comparison makes entries that differ only in order
    // give equal JSON.
    return entry.copyWith({.order = 0}).toJson();
}

} // namespace

std::vector<SetlistEntry> entriesInOrder(std::vector<SetlistEntry> entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const SetlistEntry &a, const SetlistEntry &b) { return a.order() < b.order(); });
    return entries;
}

bool sameEntries(const std::vector<SetlistEntry> &a, const std::vector<SetlistEntry> &b)
{
    // Passing both end iterators makes lists of different length unequal instead of reading past
    // the shorter one. Nothing is sorted here, so the same entries in another sequence are unequal
    // too.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const SetlistEntry &x, const SetlistEntry &y) { return x.toJson() == y.toJson(); });
}

SetlistEntriesEditor::SetlistEntriesEditor(const std::vector<SetlistEntry> &stored)
{
    // The sorted list is a temporary that lives for the whole loop, so moving entries out of it
    // leaves `stored` untouched.
    for (SetlistEntry &entry : entriesInOrder(stored))
        m_rows.push_back(EditableEntry{newUuid(), std::move(entry)});
}

std::vector<SetlistEntry> SetlistEntriesEditor::entries() const
{
    std::vector<SetlistEntry> entries;
    entries.reserve(m_rows.size());
    for (const EditableEntry &row : m_rows)
        entries.push_back(row.entry);
    return entries;
}

int SetlistEntriesEditor::breakPosition(int highlighted) const
{
    // With 5 rows, highlighted 2 gives 3, -1 gives 0 and 7 is cut to 5, the end.
    return m_rows.empty() ? 0 : std::clamp(highlighted + 1, 0, count());
}

QString SetlistEntriesEditor::offeredBreakLabel(int position)
{
    return position == 0 ? QStringLiteral("Set 1") : QStringLiteral("Set 2");
}

void SetlistEntriesEditor::insertBreak(int position, const QString &label, const QString &setlistName)
{
    position = std::clamp(position, 0, count());
    std::vector<SetlistEntry> proposed = entries();
    proposed.insert(proposed.begin() + position, SetlistEntry::breakEntry(label, position));
    // Numbers the proposal the way reindex will number the rows, so the checks see the orders that
    // will be kept.
    for (std::size_t i = 0; i < proposed.size(); ++i)
        proposed[i] = proposed[i].copyWith({.order = static_cast<qint64>(i)});
    validateProposed(proposed, 1, setlistName);
    m_rows.insert(m_rows.begin() + position, EditableEntry{newUuid(), SetlistEntry::breakEntry(label, position)});
    reindex();
}

void SetlistEntriesEditor::appendSongs(const QStringList &songIds, const QString &setlistName)
{
    // No reindex follows, so the new rows keep the orders these entries are built with from the
    // current count.
    const std::vector<SetlistEntry> added = newSetlistEntriesAfter(count(), songIds);
    std::vector<SetlistEntry> proposed = entries();
    proposed.insert(proposed.end(), added.begin(), added.end());
    validateProposed(proposed, songIds.size(), setlistName);
    for (const SetlistEntry &entry : added)
        m_rows.push_back(EditableEntry{newUuid(), entry});
}

void SetlistEntriesEditor::removeAt(int index)
{
    if (index < 0 || index >= count())
        return;
    m_rows.erase(m_rows.begin() + index);
    reindex();
}

bool SetlistEntriesEditor::reorder(int from, int to)
{
    if (from < 0 || from >= count() || to < 0 || to >= count() || from == to)
        return false;
    // Taken out before the erase, which shifts the later rows down. `to` is the index after
    // removal: moving 0 to 2 in A B C D leaves B C D, then gives B C A D.
    EditableEntry moved = m_rows[static_cast<std::size_t>(from)];
    m_rows.erase(m_rows.begin() + from);
    m_rows.insert(m_rows.begin() + to, std::move(moved));
    reindex();
    return true;
}

// The row keeps its key, and the entry must already carry the right order.
void SetlistEntriesEditor::replaceEntry(int index, SetlistEntry entry)
{
    if (index >= 0 && index < count())
        m_rows[static_cast<std::size_t>(index)].entry = std::move(entry);
}

void SetlistEntriesEditor::adopt(const std::vector<SetlistEntry> &stored)
{
    std::vector<EditableEntry> previous = std::move(m_rows);
    // Each old row can give its key away once. Of two identical songs the first takes the first
    // key and the second the next; a third gets a new one.
    std::vector<bool> taken(previous.size(), false);
    m_rows.clear();
    for (SetlistEntry &entry : entriesInOrder(stored)) {
        const Json identity = withoutOrder(entry);
        QString key;
        for (std::size_t i = 0; i < previous.size() && key.isEmpty(); ++i) {
            if (!taken[i] && withoutOrder(previous[i].entry) == identity) {
                taken[i] = true;
                key = previous[i].rowKey;
            }
        }
        m_rows.push_back(EditableEntry{key.isEmpty() ? newUuid() : key, std::move(entry)});
    }
}

void SetlistEntriesEditor::reindex()
{
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i].entry = m_rows[i].entry.copyWith({.order = static_cast<qint64>(i)});
}

void SetlistEntriesEditor::validateProposed(const std::vector<SetlistEntry> &proposed, qsizetype added,
                                            const QString &setlistName) const
{
    // Reaching exactly 200 passes: 198 rows plus 2 is accepted, 199 plus 2 throws. The message
    // spells out the number, so it has to change along with kMaxEntries.
    if (count() + added > kMaxEntries)
        throw InputLimitException(QStringLiteral("Too many setlist entries. Limit is 200 items."));
    validateSetlistFields(proposed, setlistName);
}
