/*
 * Decides whether a token reads as a chord by parsing it and then checking that its quality can be
 * cut completely into known words and symbols. The check marks every position that some sequence
 * of parts can reach, so overlapping words such as "m" and "maj" need no backtracking.
 */
#include "chart/chords/likely_chord.h"

#include "chart/chords/chord.h"

#include <array>
#include <memory>

namespace {

bool isQualitySymbol(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || u == u'#' || u == u'b' || u == u'(' || u == u')' || u == u'+' ||
           u == u'-' || u == u',' || u == 0x00B0 || u == 0x00F8;
}

// Whether the quality splits completely into the parts of a chord quality.
bool isChordQualityShape(QStringView quality)
{
    static constexpr std::array<const char16_t *, 8> kWords = {u"m", u"min", u"maj", u"M",
                                                               u"dim", u"aug", u"sus", u"add"};
    // reachable[i]: the first i characters split into parts. Qualities are short: no allocation.
    constexpr qsizetype kShort = 32;
    std::array<bool, kShort + 1> shortReachable{};
    std::unique_ptr<bool[]> longReachable;
    bool *reachable = shortReachable.data();
    if (quality.size() > kShort) {
        // make_unique clears the flags to false, which the loop relies on when it skips unreached
        // positions.
        longReachable = std::make_unique<bool[]>(quality.size() + 1);
        reachable = longReachable.get();
    }
    // Position 0 is reached with no parts, so an empty quality passes. For "maj7", "m" reaches 1,
    // where nothing continues, while "maj" reaches 3 and the digit reaches 4, the end.
    reachable[0] = true;
    for (qsizetype i = 0; i < quality.size(); ++i) {
        if (!reachable[i])
            continue;
        if (isQualitySymbol(quality[i]))
            reachable[i + 1] = true;
        for (const char16_t *word : kWords) {
            const QStringView w(word);
            if (quality.mid(i).startsWith(w))
                reachable[i + w.size()] = true;
        }
    }
    return reachable[quality.size()];
}

} // namespace

bool isLikelyChord(QStringView token)
{
    const Chord chord = Chord::parse(token);
    return !chord.isRawText() && isChordQualityShape(chord.quality());
}
