#pragma once

#include <QStringView>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Finds the given code units ("\n", or "[" and "]") in a text. The text is read 64 code units at a
// time into one bit per unit for each of them, so that finding the next one is a bit search, not a
// scan of its own for each of the short runs between them. The text may be part of a longer one
// that goes on up to `readableEnd`, which is then read past the text's end; the units past the end
// count as none of them.
template<char16_t... Units>
class CodeUnitScan {
public:
    CodeUnitScan(QStringView text, const char16_t *readableEnd)
        : m_data(text.utf16()), m_size(text.size()), m_readable(readableEnd - text.utf16())
    {
    }

    // The position of the next of the units, the `Which`-th given, at or after `from`, or -1.
    template<size_t Which>
    qsizetype next(qsizetype from)
    {
        while (from < m_size) {
            if (from < m_windowStart || from >= m_windowStart + kWindow)
                readWindow(from);
            if (const uint64_t ahead = m_bits[Which] >> (from - m_windowStart))
                return from + __builtin_ctzll(ahead);
            from = m_windowStart + kWindow;
        }
        return -1;
    }

private:
    static constexpr qsizetype kWindow = 64;
    static constexpr std::array<char16_t, sizeof...(Units)> kUnits = {Units...};

    void readWindow(qsizetype start)
    {
        m_windowStart = start;
        m_bits.fill(0);
        const char16_t *const at = m_data + start;
        const qsizetype inText = std::min(kWindow, m_size - start);
#if defined(__SSE2__)
        if (start + kWindow <= m_readable) {
            for (int part = 0; part < inText; part += 16) {
                const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + part));
                const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + part + 8));
                for (size_t which = 0; which < kUnits.size(); ++which) {
                    const __m128i wanted = _mm_set1_epi16(short(kUnits[which]));
                    // A unit that matches compares to all ones, which packs to a byte of all ones.
                    const __m128i matches = _mm_packs_epi16(_mm_cmpeq_epi16(low, wanted), _mm_cmpeq_epi16(high, wanted));
                    m_bits[which] |= uint64_t(uint16_t(_mm_movemask_epi8(matches))) << part;
                }
            }
        } else
#endif
        {
            for (qsizetype i = 0; i < inText; ++i) {
                for (size_t which = 0; which < kUnits.size(); ++which)
                    m_bits[which] |= uint64_t(at[i] == kUnits[which]) << i;
            }
        }
        if (inText < kWindow) {
            for (uint64_t &bits : m_bits)
                bits &= (uint64_t(1) << inText) - 1;
        }
    }

    const char16_t *m_data;
    qsizetype m_size;
    qsizetype m_readable;
    qsizetype m_windowStart = -kWindow - 1;
    std::array<uint64_t, sizeof...(Units)> m_bits{};
};
