/*
 * Recognises the various spellings of a chord quality and maps each to one table row holding its
 * canonical name, intervals and texts. Two hash indexes, over aliases and over canonical names,
 * lead to row numbers in that table. normalizeQuality() uses the alias route alone, while the
 * look-ups of intervals, display name and spelling try the canonical name first and then fall back
 * to the same normalisation. The table and indexes are built on first use and stay unchanged
 * afterwards.
 */
#include "chart/chords/chord_quality.h"

#include "common/text.h"
#include <QHash>

namespace {

struct QualityRow {
    QString canonical;
    // Must be lower case, since normalizedRow() lower-cases a suffix before looking it up.
    QStringList aliases;
    // Semitones above the root in ascending order, with extensions folded into one octave: a ninth
    // is 2, an eleventh 5, a thirteenth 9.
    std::vector<int> intervals;
    QString displayName;
    // The suffix to write after a root, which can differ from the canonical name: "min7" is
    // written "m7".
    QString preferredSpelling;
};

const std::vector<QualityRow> &qualityRows()
{
    static const std::vector<QualityRow> rows{
        {"maj", {"", "major", "ma", "maj"}, {0, 4, 7}, "major", ""},
        {"min", {"m", "mi", "min", "minor", "-"}, {0, 3, 7}, "minor", "m"},
        {"7", {"7", "dom7", "dom"}, {0, 4, 7, 10}, "dominant seventh", "7"},
        {"maj7", {"maj7", "ma7", "major7", "delta", "delta7"}, {0, 4, 7, 11}, "major seventh", "maj7"},
        {"min7", {"m7", "mi7", "min7", "-7"}, {0, 3, 7, 10}, "minor seventh", "m7"},
        {"dim", {"dim", "o"}, {0, 3, 6}, "diminished", "dim"},
        {"dim7", {"dim7", "o7"}, {0, 3, 6, 9}, "diminished seventh", "dim7"},
        {"m7b5",
         {"m7b5", "min7b5", "mi7b5", "-7b5", "m7(b5)", "halfdim", "halfdim7"},
         {0, 3, 6, 10},
         "half-diminished",
         "m7b5"},
        {"aug", {"aug", "+", "#5"}, {0, 4, 8}, "augmented", "aug"},
        {"aug7", {"aug7", "7#5", "+7"}, {0, 4, 8, 10}, "augmented seventh", "aug7"},
        {"sus4", {"sus", "sus4"}, {0, 5, 7}, "suspended fourth", "sus4"},
        {"sus2", {"sus2"}, {0, 2, 7}, "suspended second", "sus2"},
        {"7sus4", {"7sus4", "7sus"}, {0, 5, 7, 10}, "dominant seventh suspended fourth", "7sus4"},
        {"5", {"5"}, {0, 7}, "power chord", "5"},
        {"6", {"6", "maj6", "ma6"}, {0, 4, 7, 9}, "sixth", "6"},
        {"min6", {"m6", "min6", "mi6", "-6"}, {0, 3, 7, 9}, "minor sixth", "m6"},
        {"69", {"6/9", "69", "6add9"}, {0, 2, 4, 7, 9}, "six-nine", "6/9"},
        {"add9", {"add9", "add2"}, {0, 2, 4, 7}, "added ninth", "add9"},
        {"madd9", {"madd9", "minadd9", "m(add9)", "madd2"}, {0, 2, 3, 7}, "minor added ninth", "madd9"},
        {"9", {"9", "dom9"}, {0, 2, 4, 7, 10}, "dominant ninth", "9"},
        {"maj9", {"maj9", "ma9"}, {0, 2, 4, 7, 11}, "major ninth", "maj9"},
        {"min9", {"m9", "min9", "mi9", "-9"}, {0, 2, 3, 7, 10}, "minor ninth", "m9"},
        {"7b9", {"7b9"}, {0, 1, 4, 7, 10}, "dominant flat ninth", "7b9"},
        {"7#9", {"7#9"}, {0, 3, 4, 7, 10}, "dominant sharp ninth", "7#9"},
        {"11", {"11"}, {0, 2, 4, 5, 7, 10}, "eleventh", "11"},
        {"maj11", {"maj11"}, {0, 2, 4, 5, 7, 11}, "major eleventh", "maj11"},
        {"min11", {"m11", "min11", "-11"}, {0, 2, 3, 5, 7, 10}, "minor eleventh", "m11"},
        {"13", {"13"}, {0, 2, 4, 7, 9, 10}, "thirteenth", "13"},
        {"maj13", {"maj13"}, {0, 2, 4, 7, 9, 11}, "major thirteenth", "maj13"},
        {"min13", {"m13", "min13", "-13"}, {0, 2, 3, 7, 9, 10}, "minor thirteenth", "m13"},
        {"minmaj7",
         {"minmaj7", "mmaj7", "mm7", "m(maj7)", "min(maj7)"},
         {0, 3, 7, 11},
         "minor-major seventh",
         "m(maj7)"},
    };
    return rows;
}

// Lower-case alias -> row index.
const QHash<QString, int> &aliasIndex()
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> built;
        const auto &rows = qualityRows();
        for (int i = 0; i < int(rows.size()); ++i) {
            // insert() replaces an existing entry, so an alias listed in two rows would lead to
            // the later one.
            for (const QString &alias : rows[i].aliases)
                built.insert(alias, i);
        }
        return built;
    }();
    return index;
}

const QHash<QString, int> &canonicalIndex()
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> built;
        const auto &rows = qualityRows();
        for (int i = 0; i < int(rows.size()); ++i)
            built.insert(rows[i].canonical, i);
        return built;
    }();
    return index;
}

// True for "M", "M7" and "M13"; "Maj7" fails at its "a" and is left to the lower-casing.
// normalizedRow() then swaps the M for "maj", and as that text starts in lower case, its second
// pass does not come back here.
bool isCapitalMWithDigits(const QString &text)
{
    if (text.isEmpty() || text[0] != u'M')
        return false;
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
    }
    return true;
}

std::optional<int> normalizedRow(const QString &suffix)
{
    // Symbols are turned into the spellings the aliases use: U+0394 followed by 7 becomes "delta7"
    // and finds the maj7 row, U+00F8 followed by 7 becomes "halfdim7" and finds m7b5.
    QString text = trimText(suffix);
    text.replace(QChar(0x0394), QStringLiteral("delta"))
        .replace(QChar(0x00B0), QStringLiteral("o"))
        .replace(QChar(0x00F8), QStringLiteral("halfdim"))
        .replace(QChar(0x266F), QStringLiteral("#"))
        .replace(QChar(0x266D), QStringLiteral("b"))
        .replace(QChar(0x2013), QStringLiteral("-"))
        .replace(QChar(0x2014), QStringLiteral("-"));
    // One enclosing pair is dropped, so "(maj7)" reads as "maj7". "m7(b5)" does not start with a
    // parenthesis and depends on its own alias.
    if (text.size() > 1 && text.startsWith(u'(') && text.endsWith(u')'))
        text = trimText(QStringView(text).mid(1, text.size() - 2));
    // A capital M means major; it must be read before lower-casing turns it into minor.
    if (isCapitalMWithDigits(text))
        return normalizedRow(QStringLiteral("maj") + text.mid(1));
    // Dropping the M leaves "add9", the major chord; lower-casing "Madd9" instead would hit
    // "madd9", the minor one.
    if (text.startsWith(u"Madd"))
        return normalizedRow(text.mid(1));
    const auto found = aliasIndex().constFind(toLowerText(text));
    if (found == aliasIndex().constEnd())
        return std::nullopt;
    return *found;
}

// A canonical quality is used as it is; anything else is normalised first.
const QualityRow *rowFor(const QString &quality)
{
    const auto canonical = canonicalIndex().constFind(quality);
    if (canonical != canonicalIndex().constEnd())
        return &qualityRows()[*canonical];
    // Other spellings still reach a row here, such as "-7" the one for "min7"; null means that
    // neither index knows the quality.
    const std::optional<int> row = normalizedRow(quality);
    return row ? &qualityRows()[*row] : nullptr;
}

} // namespace

std::optional<QString> normalizeQuality(const QString &suffix)
{
    // A canonical name is found here too, because each row repeats it among its aliases; a new row
    // has to do the same.
    const std::optional<int> row = normalizedRow(suffix);
    if (!row)
        return std::nullopt;
    return qualityRows()[*row].canonical;
}

const QStringList &canonicalQualities()
{
    // The names come in table order, so moving a row also moves its name in this list.
    static const QStringList names = [] {
        QStringList built;
        for (const QualityRow &row : qualityRows())
            built.append(row.canonical);
        return built;
    }();
    return names;
}

const std::vector<int> *intervalsFor(const QString &quality)
{
    const QualityRow *row = rowFor(quality);
    // The pointer leads into the static table: the caller does not own it and need not copy the
    // list to keep it.
    return row ? &row->intervals : nullptr;
}

std::optional<QString> qualityDisplayName(const QString &quality)
{
    const QualityRow *row = rowFor(quality);
    return row ? std::optional(row->displayName) : std::nullopt;
}

std::optional<QString> preferredQualitySpelling(const QString &quality)
{
    const QualityRow *row = rowFor(quality);
    return row ? std::optional(row->preferredSpelling) : std::nullopt;
}
