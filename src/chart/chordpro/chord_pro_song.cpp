/*
 * Holds a chart as a list of shared items and answers questions by walking it. Whether there are
 * chords is settled at construction, by a search or by the caller's word. metadata() and
 * sections() pick items by their dynamic type, while transpose() and toChordPro() take the items
 * in order through one helper object that gathers the results.
 */
#include "chart/chordpro/chord_pro_song.h"

#include "chart/chordpro/chart_text_writer.h"
#include "chart/chordpro/chart_transposition.h"
#include "chart/chordpro/meta_directive.h"
#include "common/text.h"

namespace {

bool sectionHasChords(const Section &section)
{
    for (const Line *line : section.lines()) {
        if (line->hasChords())
            return true;
    }
    return false;
}

// Splits "{meta: name value}" as ^(\S+)\s+(.+)$ with the dot matching line breaks.
std::optional<std::pair<QString, QString>> splitMetaValue(QStringView value)
{
    qsizetype nameEnd = 0;
    while (nameEnd < value.size() && !isWhiteSpace(value[nameEnd]))
        ++nameEnd;
    // Refuses a value that is empty or starts with a blank (nameEnd is 0) and one that is a single
    // word. For "key  G", nameEnd is 3 and valueStart becomes 5.
    if (nameEnd == 0 || nameEnd == value.size())
        return std::nullopt;
    qsizetype valueStart = nameEnd;
    while (valueStart < value.size() && isWhiteSpace(value[valueStart]))
        ++valueStart;
    // The blank run must leave at least one character for the value.
    if (valueStart == value.size()) {
        // Only blanks follow the name. With two or more, the last one serves as the value, as the
        // pattern's backtracking would have it: "key" and two blanks give "key" and " ". A single
        // blank cannot be both separator and value.
        if (valueStart - nameEnd < 2)
            return std::nullopt;
        valueStart = value.size() - 1;
    }
    return std::pair{toLowerText(value.left(nameEnd).toString()), value.mid(valueStart).toString()};
}

} // namespace

// A size of 0 means no estimate, so toChordPro() asks its writer for no room in advance.
ChordProSong::ChordProSong(QList<SongItemPtr> items) : ChordProSong(std::move(items), 0) {}

ChordProSong::ChordProSong(QList<SongItemPtr> items, qsizetype textSize)
    : m_items(std::move(items)), m_hasChords(false), m_textSize(textSize)
{
    for (const SongItemPtr &item : m_items) {
        const auto *section = dynamic_cast<const Section *>(item.get());
        if (section && sectionHasChords(*section)) {
            m_hasChords = true;
            break;
        }
    }
}

// The flag is taken as given and not checked against the items; transpose() hands it on to the new
// song.
ChordProSong::ChordProSong(QList<SongItemPtr> items, qsizetype textSize, bool hasChords)
    : m_items(std::move(items)), m_hasChords(hasChords), m_textSize(textSize)
{
}

QMap<QString, QString> ChordProSong::metadata() const
{
    QMap<QString, QString> result;
    for (const SongItemPtr &item : m_items) {
        const auto *directive = dynamic_cast<const MetaDirective *>(item.get());
        // A directive without a value claims no name, so a later one with the same name can still
        // supply it.
        if (!directive || !directive->value())
            continue;
        // The split lowercases a name given through "meta", while any other directive's name is
        // used as it stands. Both kinds fill the same map, so the earlier item wins whichever form
        // it has.
        if (directive->name() == u"meta") {
            if (const auto split = splitMetaValue(*directive->value()); split && !result.contains(split->first))
                result.insert(split->first, split->second);
        } else if (!result.contains(directive->name())) {
            result.insert(directive->name(), directive->value()->toString());
        }
    }
    return result;
}

QList<std::shared_ptr<const Section>> ChordProSong::sections() const
{
    QList<std::shared_ptr<const Section>> result;
    for (const SongItemPtr &item : m_items) {
        // The cast shares ownership, so a returned section can outlive this song.
        if (auto section = std::dynamic_pointer_cast<const Section>(item))
            result.append(std::move(section));
    }
    return result;
}

ChordProSong ChordProSong::transpose(int semitones) const
{
    // One transposition serves all items, so a chord that several sections point to is moved once.
    ChartTransposition transposition(semitones, m_textSize);
    QList<SongItemPtr> moved;
    moved.reserve(m_items.size());
    for (const SongItemPtr &item : m_items)
        moved.append(transposition.item(item));
    // Moving chords takes none away and adds none.
    return ChordProSong(std::move(moved), m_textSize, m_hasChords);
}

QString ChordProSong::toChordPro() const
{
    // Written charts are about as long as their text: canonical names and closed sections add a
    // little, dropped "#" lines and blanks take a little away.
    ChartTextWriter out(m_textSize + m_textSize / 8);
    for (const SongItemPtr &item : m_items)
        item->writeChordPro(out);
    return out.take();
}
