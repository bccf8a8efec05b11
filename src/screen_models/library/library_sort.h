#pragma once

#include "common/text.h"

#include <QString>
#include <QStringView>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

// Orders lower-cased texts by their UTF-16 code units, one after another, with no locale collation:
// "zebra" comes before "éclair", and a character outside the basic plane (a surrogate pair) before
// U+E000 to U+FFFF.
inline bool codeUnitLess(QStringView a, QStringView b)
{
    return std::lexicographical_compare(a.utf16(), a.utf16() + a.size(), b.utf16(), b.utf16() + b.size());
}

// One sort order of a list: by a text of each item, compared lower-cased by code units, or by a
// comparator. The sort need not be stable.
template<typename Item>
struct LibrarySort {
    QString label;
    std::function<QString(const Item &)> key;                   // used when set
    std::function<bool(const Item &, const Item &)> compare;    // else this

    void sortInPlace(std::vector<Item> &items) const
    {
        if (!key) {
            std::sort(items.begin(), items.end(), compare);
            return;
        }
        std::vector<std::pair<QString, Item>> keyed;
        keyed.reserve(items.size());
        for (Item &item : items)
            keyed.emplace_back(toLowerText(key(item)), std::move(item));
        std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return codeUnitLess(a.first, b.first); });
        for (std::size_t i = 0; i < keyed.size(); ++i)
            items[i] = std::move(keyed[i].second);
    }
};

// The sort orders of one list (at least one) and the one in use, starting with the first.
template<typename Item>
class SortCycler {
public:
    explicit SortCycler(std::vector<LibrarySort<Item>> sorts) : m_sorts(std::move(sorts)) {}

    const LibrarySort<Item> &current() const { return m_sorts[m_index]; }
    const LibrarySort<Item> &at(int index) const { return m_sorts[index]; }
    int count() const { return static_cast<int>(m_sorts.size()); }
    int index() const { return m_index; }
    // Moves to the next order, after the last to the first; returns the new index.
    int cycle()
    {
        m_index = (m_index + 1) % static_cast<int>(m_sorts.size());
        return m_index;
    }
    // The sort button's tooltip: "Sort by " and the next order's label.
    QString nextTooltip() const
    {
        return QStringLiteral("Sort by ") + m_sorts[(m_index + 1) % m_sorts.size()].label;
    }

private:
    std::vector<LibrarySort<Item>> m_sorts;
    int m_index = 0;
};
