#pragma once

#include "records/song_summary.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

// The songs a list shows, in their order: the emitted list they come from and the place of each
// in it. A new list or a keystroke hands on places, not copies of tens of thousands of summaries.
class VisibleSongs {
public:
    using List = std::shared_ptr<const std::vector<SongSummary>>;
    using value_type = SongSummary;

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = SongSummary;
        using difference_type = std::ptrdiff_t;
        using pointer = const SongSummary *;
        using reference = const SongSummary &;

        Iterator() = default;
        Iterator(const std::vector<SongSummary> *list, std::vector<int>::const_iterator place) : m_list(list), m_place(place) {}

        reference operator*() const { return (*m_list)[static_cast<std::size_t>(*m_place)]; }
        pointer operator->() const { return &**this; }
        Iterator &operator++()
        {
            ++m_place;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++m_place;
            return before;
        }
        friend bool operator==(const Iterator &a, const Iterator &b) { return a.m_place == b.m_place; }
        friend difference_type operator-(const Iterator &a, const Iterator &b) { return a.m_place - b.m_place; }

    private:
        const std::vector<SongSummary> *m_list = nullptr;
        std::vector<int>::const_iterator m_place;
    };

    VisibleSongs() = default;
    VisibleSongs(List list, std::vector<int> places) : m_list(std::move(list)), m_places(std::move(places)) {}

    std::size_t size() const { return m_places.size(); }
    bool empty() const { return m_places.empty(); }
    const SongSummary &operator[](std::size_t index) const { return (*m_list)[static_cast<std::size_t>(m_places[index])]; }
    const SongSummary &front() const { return (*this)[0]; }
    Iterator begin() const { return {m_list.get(), m_places.begin()}; }
    Iterator end() const { return {m_list.get(), m_places.end()}; }

private:
    List m_list;
    std::vector<int> m_places; // in the list, in the shown order
};
