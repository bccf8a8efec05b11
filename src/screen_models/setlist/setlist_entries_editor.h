#pragma once

#include "records/setlist_entry.h"

#include <QString>
#include <QStringList>
#include <vector>

// One row of the setlist detail: a key that names the row for as long as the page is open, and
// the entry, replaced whole when it changes.
struct EditableEntry {
    QString rowKey;
    SetlistEntry entry;
};

// The detail page's private copy of a setlist's entries, in display order. After every edit that
// moves rows the orders are the positions 0..n-1. Edits that would break a limit throw
// InputLimitException and change nothing.
class SetlistEntriesEditor {
public:
    static constexpr int kMaxEntries = 200;

    // The stored entries sorted by order, each with a new row key.
    explicit SetlistEntriesEditor(const std::vector<SetlistEntry> &stored);

    const std::vector<EditableEntry> &rows() const { return m_rows; }
    int count() const { return static_cast<int>(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    std::vector<SetlistEntry> entries() const;

    // Where a new break goes: first in an empty set, else after the highlighted entry.
    int breakPosition(int highlighted) const;
    // The label a new break is offered: "Set 1" at the top of an empty set, else "Set 2".
    static QString offeredBreakLabel(int position);

    void insertBreak(int position, const QString &label, const QString &setlistName);
    void appendSongs(const QStringList &songIds, const QString &setlistName);
    // Nothing for an index outside the list.
    void removeAt(int index);
    // Nothing for an index outside the list or a move to the same place.
    bool reorder(int from, int to);
    // The entry of a row replaced as it is (an override), without renumbering.
    void replaceEntry(int index, SetlistEntry entry);

    // Takes the entries another hand stored, sorted by order; a row keeps its key where its entry
    // is unchanged but for its order.
    void adopt(const std::vector<SetlistEntry> &stored);

private:
    void reindex();
    // Throws when the current list plus `added` passes the limit, or the proposed list fails the
    // setlist's field checks.
    void validateProposed(const std::vector<SetlistEntry> &proposed, qsizetype added, const QString &setlistName) const;

    std::vector<EditableEntry> m_rows;
};

// The stored entries sorted by their order (stable for equal orders).
std::vector<SetlistEntry> entriesInOrder(std::vector<SetlistEntry> entries);
// The same entries, songs, breaks, orders and overrides.
bool sameEntries(const std::vector<SetlistEntry> &a, const std::vector<SetlistEntry> &b);
