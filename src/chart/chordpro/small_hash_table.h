#pragma once

#include <QStringView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

// A small hash table for the look-ups of one parse or transposition: open addressing with linear
// probing over a power-of-two table kept at most half full. The first table lives inside the
// object, so a chart's few dozen keys need no allocation. Values are never removed one by one;
// clear() forgets them all at once.
template<typename Key, typename Value, typename KeyTraits>
class SmallHashTable {
public:
    SmallHashTable() = default;
    // The slots may lie inside the object.
    SmallHashTable(const SmallHashTable &) = delete;
    SmallHashTable &operator=(const SmallHashTable &) = delete;

    // The value of the key; a value-initialised one, now stored, when the key is new.
    Value &operator[](const Key &key)
    {
        if (2 * (m_used + 1) > m_size)
            grow();
        Slot &slot = slotOf(key);
        if (slot.generation != m_generation) {
            slot = Slot{key, Value{}, m_generation};
            ++m_used;
        }
        return slot.value;
    }

    // The value of the key, or null.
    const Value *find(const Key &key) const
    {
        const Slot &slot = const_cast<SmallHashTable *>(this)->slotOf(key);
        return slot.generation == m_generation ? &slot.value : nullptr;
    }

    // Forgets every key. The first table's slots are not touched: a slot is in use only when it
    // carries the table's current generation. A grown table is given back.
    void clear()
    {
        if (!m_grown.empty()) {
            m_grown = std::vector<Slot>();
            m_slots = m_first.data();
            m_size = kFirstSize;
        }
        m_used = 0;
        if (++m_generation == 0) {
            m_first.fill(Slot{});
            m_generation = 1;
        }
    }

private:
    struct Slot {
        Key key{};
        Value value{};
        // In use when equal to the table's generation.
        uint32_t generation = 0;
    };
    static constexpr size_t kFirstSize = 64;

    Slot &slotOf(const Key &key)
    {
        const size_t mask = m_size - 1;
        for (size_t i = KeyTraits::hash(key) & mask;; i = (i + 1) & mask) {
            Slot &slot = m_slots[i];
            if (slot.generation != m_generation || KeyTraits::equal(slot.key, key))
                return slot;
        }
    }

    void grow()
    {
        std::vector<Slot> grown(m_size * 2);
        const std::span<const Slot> old(m_slots, m_size);
        m_slots = grown.data();
        m_size = grown.size();
        for (const Slot &slot : old) {
            if (slot.generation == m_generation)
                slotOf(slot.key) = slot;
        }
        m_grown = std::move(grown);
    }

    std::array<Slot, kFirstSize> m_first;
    std::vector<Slot> m_grown;
    Slot *m_slots = m_first.data();
    size_t m_size = kFirstSize;
    size_t m_used = 0;
    uint32_t m_generation = 1;
};

// Keys that are short texts (chord tokens, directive names): a hash of the length and the first
// and last two characters in one multiplication, where a hash over every character costs more
// than the look-up it serves; texts compared inline a word of several characters at a time.
struct ShortTextKey {
    static size_t hash(QStringView text)
    {
        const qsizetype size = text.size();
        if (size < 2)
            return size == 0 ? 0 : size_t((uint64_t(text[0].unicode()) * 0x9E3779B97F4A7C15ull) >> 32);
        const uint64_t key = uint64_t(word32(text.utf16())) | uint64_t(word32(text.utf16() + size - 2)) << 32;
        return size_t(((key ^ uint64_t(size)) * 0x9E3779B97F4A7C15ull) >> 32);
    }

    static bool equal(QStringView a, QStringView b)
    {
        const qsizetype size = a.size();
        if (size != b.size())
            return false;
        const char16_t *x = a.utf16();
        const char16_t *y = b.utf16();
        if (size < 2)
            return size == 0 || *x == *y;
        if (size < 4)
            return word32(x) == word32(y) && word32(x + size - 2) == word32(y + size - 2);
        // Words of four characters; the last one is taken from the back, over the one before.
        for (qsizetype at = 0; at + 4 < size; at += 4) {
            if (word64(x + at) != word64(y + at))
                return false;
        }
        return word64(x + size - 4) == word64(y + size - 4);
    }

private:
    static uint32_t word32(const char16_t *at)
    {
        uint32_t word;
        std::memcpy(&word, at, sizeof word);
        return word;
    }

    static uint64_t word64(const char16_t *at)
    {
        uint64_t word;
        std::memcpy(&word, at, sizeof word);
        return word;
    }
};

// Keys that are addresses.
struct AddressKey {
    static size_t hash(const void *address) { return size_t((uintptr_t(address) * 0x9E3779B97F4A7C15ull) >> 32); }
    static bool equal(const void *a, const void *b) { return a == b; }
};
