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
// object, so a chart's few dozen keys need no allocation. Values are never removed.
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
        if (!slot.used) {
            slot = Slot{key, Value{}, true};
            ++m_used;
        }
        return slot.value;
    }

    // The value of the key, or null.
    const Value *find(const Key &key) const
    {
        const Slot &slot = const_cast<SmallHashTable *>(this)->slotOf(key);
        return slot.used ? &slot.value : nullptr;
    }

private:
    struct Slot {
        Key key{};
        Value value{};
        bool used = false;
    };
    static constexpr size_t kFirstSize = 64;

    Slot &slotOf(const Key &key)
    {
        const size_t mask = m_size - 1;
        for (size_t i = KeyTraits::hash(key) & mask;; i = (i + 1) & mask) {
            Slot &slot = m_slots[i];
            if (!slot.used || KeyTraits::equal(slot.key, key))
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
            if (slot.used)
                slotOf(slot.key) = slot;
        }
        m_grown = std::move(grown);
    }

    std::array<Slot, kFirstSize> m_first;
    std::vector<Slot> m_grown;
    Slot *m_slots = m_first.data();
    size_t m_size = kFirstSize;
    size_t m_used = 0;
};

// Keys that are short texts (chord tokens, directive names): a hash of the length and four
// characters in one multiplication, where a hash over every character costs more than the
// look-up it serves; equal texts compared inline.
struct ShortTextKey {
    static size_t hash(QStringView text)
    {
        const qsizetype size = text.size();
        if (size == 0)
            return 0;
        const uint64_t key = uint64_t(text[0].unicode()) | uint64_t(text[size > 1 ? 1 : 0].unicode()) << 16 |
                             uint64_t(text[size / 2].unicode()) << 32 | uint64_t(text[size - 1].unicode()) << 48;
        return size_t(((key ^ uint64_t(size)) * 0x9E3779B97F4A7C15ull) >> 32);
    }

    static bool equal(QStringView a, QStringView b)
    {
        if (a.size() != b.size())
            return false;
        // A chord token is a few characters, where a call costs more than the loop.
        constexpr qsizetype kShort = 6;
        if (a.size() > kShort)
            return std::memcmp(a.utf16(), b.utf16(), size_t(a.size()) * sizeof(char16_t)) == 0;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }
};

// Keys that are addresses.
struct AddressKey {
    static size_t hash(const void *address) { return size_t((uintptr_t(address) * 0x9E3779B97F4A7C15ull) >> 32); }
    static bool equal(const void *a, const void *b) { return a == b; }
};
