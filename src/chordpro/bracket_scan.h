#pragma once

#include <QStringView>

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Finds the "[" and "]" of one chart line. The line is read 64 code units at a time into one bit
// per unit for each bracket, so that finding the next bracket is a bit search, not a scan of its
// own for each of the short runs between chords. The line may be part of a longer text that goes
// on up to `readableEnd`, which is then read past the line's end; the units past the end count as
// no bracket.
class BracketScan {
public:
    BracketScan(QStringView line, const char16_t *readableEnd)
        : m_data(line.utf16()), m_size(line.size()), m_readable(readableEnd - line.utf16())
    {
    }

    // The position of the next "[" (or "]") at or after `from`, or -1.
    qsizetype nextOpen(qsizetype from) { return next(from, true); }
    qsizetype nextClose(qsizetype from) { return next(from, false); }

private:
    static constexpr qsizetype kWindow = 64;

    qsizetype next(qsizetype from, bool open)
    {
        while (from < m_size) {
            if (from < m_windowStart || from >= m_windowStart + kWindow)
                readWindow(from);
            if (const uint64_t ahead = (open ? m_opens : m_closes) >> (from - m_windowStart))
                return from + __builtin_ctzll(ahead);
            from = m_windowStart + kWindow;
        }
        return -1;
    }

    void readWindow(qsizetype start)
    {
        m_windowStart = start;
        m_opens = 0;
        m_closes = 0;
        const char16_t *const at = m_data + start;
        const qsizetype inLine = std::min(kWindow, m_size - start);
#if defined(__SSE2__)
        if (start + kWindow <= m_readable) {
            const __m128i open = _mm_set1_epi16(short(u'['));
            const __m128i close = _mm_set1_epi16(short(u']'));
            for (int part = 0; part < inLine; part += 16) {
                const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + part));
                const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + part + 8));
                // A unit that matches compares to all ones, which packs to a byte of all ones.
                const __m128i opens = _mm_packs_epi16(_mm_cmpeq_epi16(low, open), _mm_cmpeq_epi16(high, open));
                const __m128i closes = _mm_packs_epi16(_mm_cmpeq_epi16(low, close), _mm_cmpeq_epi16(high, close));
                m_opens |= uint64_t(uint16_t(_mm_movemask_epi8(opens))) << part;
                m_closes |= uint64_t(uint16_t(_mm_movemask_epi8(closes))) << part;
            }
        } else
#endif
        {
            for (qsizetype i = 0; i < inLine; ++i) {
                m_opens |= uint64_t(at[i] == u'[') << i;
                m_closes |= uint64_t(at[i] == u']') << i;
            }
        }
        if (inLine < kWindow) {
            const uint64_t inLineBits = (uint64_t(1) << inLine) - 1;
            m_opens &= inLineBits;
            m_closes &= inLineBits;
        }
    }

    const char16_t *m_data;
    qsizetype m_size;
    qsizetype m_readable;
    qsizetype m_windowStart = -kWindow - 1;
    uint64_t m_opens = 0;
    uint64_t m_closes = 0;
};
