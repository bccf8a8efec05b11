/*
 * Replaces references such as "%{title}" in lyric and comment lines by metadata values and returns
 * a new song around the results. A first look over the sections returns the song untouched when no
 * reference opening occurs outside tab sections. Otherwise the values are gathered in one map, and
 * an expansion object rebuilds the sections other than tabs, line by line, into one shared
 * storage. Lines without references are taken over by pointer, which is why that storage also
 * keeps the source sections alive.
 */
#include "chart/chordpro/metadata_references.h"

#include "chart/chordpro/chart_storage.h"
#include "chart/chordpro/comment_line.h"
#include "chart/chordpro/directive_names.h"
#include "chart/chordpro/lyric_line.h"

#include <QMap>

#include <algorithm>
#include <vector>

namespace {

const QString referenceOpening = QStringLiteral("%{");

bool isNameStart(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'_';
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || (c.unicode() >= u'0' && c.unicode() <= u'9');
}

// Looks for the opening "%{" alone, not for a valid name: "%{1}" also gives true, and the
// expansion then leaves that text as it is.
bool sectionHasReferences(const Section &section)
{
    if (section.kind() == SectionKind::tab)
        return false;
    for (const Line *line : section.lines()) {
        if (const auto *lyric = dynamic_cast<const LyricLine *>(line)) {
            for (const ChordSegment &segment : lyric->segments()) {
                if (segment.text().contains(referenceOpening))
                    return true;
            }
        } else if (const auto *comment = dynamic_cast<const CommentLine *>(line)) {
            if (comment->text().contains(referenceOpening))
                return true;
        }
    }
    return false;
}

// One pass: "%{name}" with a name of letters, digits and "_" (not starting with a digit).
QString expanded(QStringView text, const QMap<QString, QString> &values)
{
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(referenceOpening, i);
        if (open < 0) {
            out += text.mid(i);
            break;
        }
        out += text.mid(i, open - i);
        qsizetype end = open + 2;
        if (end < text.size() && isNameStart(text[end])) {
            while (end < text.size() && isNameChar(text[end]))
                ++end;
            // Without the closing brace this is no reference: "%{key" at the end of a text stays
            // as written.
            if (end < text.size() && text[end] == u'}') {
                const QString name = canonicalDirectiveName(text.mid(open + 2, end - open - 2));
                // Added without another scan, so a title that itself contains "%{artist}" appears
                // literally.
                out += values.value(name);
                i = end + 1;
                continue;
            }
        }
        // No reference: only the "%" is passed over and the search goes on at the brace, so in
        // "%{%{key}" the inner reference is still found, which gives "%{G" for the key G.
        out += u'%';
        i = open + 1;
    }
    return out;
}

// The sections with their references replaced; expanded lines, texts and sections are kept in one
// storage, which keeps the sections they came from alive.
class ReferenceExpansion {
public:
    explicit ReferenceExpansion(const QMap<QString, QString> &values)
        : m_values(values), m_storage(ChartStorage::create(QString(), 0))
    {
    }

    SongItemPtr section(const SongItemPtr &item, const Section &section)
    {
        // Chords, unchanged texts and unchanged lines are the source section's.
        m_storage->keepAlive(item);
        m_lines.clear();
        for (const Line *line : section.lines())
            m_lines.push_back(this->line(line));
        // The label, start line and delegate are views into the source section's texts, valid here
        // because the storage keeps the item alive.
        return ChartStorage::share(
            m_storage, m_storage->addSection(section.kind(), section.label(), m_lines, section.startLineAsWritten(),
                                             section.delegate()));
    }

private:
    const Line *line(const Line *line)
    {
        if (const auto *lyric = dynamic_cast<const LyricLine *>(line)) {
            const auto segments = lyric->segments();
            if (std::none_of(segments.begin(), segments.end(),
                             [](const ChordSegment &s) { return s.text().contains(referenceOpening); }))
                return line;
            m_segments.clear();
            for (const ChordSegment &segment : segments) {
                // expanded() returns a temporary while the segment is given a view, so the new
                // text has to be kept in the storage first.
                const QStringView text = segment.text().contains(referenceOpening)
                    ? m_storage->keepText(expanded(segment.text(), m_values))
                    : segment.text();
                m_segments.emplace_back(segment.chord(), text);
            }
            return m_storage->addLyricLine(m_segments, lyric->hasChords());
        }
        if (const auto *comment = dynamic_cast<const CommentLine *>(line)) {
            if (comment->text().contains(referenceOpening))
                return m_storage->make<CommentLine>(m_storage->keepText(expanded(comment->text(), m_values)), comment->style());
        }
        return line;
    }

    // A reference, so the map must outlive this object.
    const QMap<QString, QString> &m_values;
    std::shared_ptr<ChartStorage> m_storage;
    // Work buffers, cleared for each line or section in turn, so that their capacity is reused.
    std::vector<ChordSegment> m_segments;
    std::vector<const Line *> m_lines;
};

} // namespace

ChordProSong expandMetadataReferences(const ChordProSong &song, const QString &artist,
                                      const std::optional<QString> &key, std::optional<int> tempo,
                                      const QString &title)
{
    const auto sections = song.sections();
    if (std::none_of(sections.cbegin(), sections.cend(), [](const auto &s) { return sectionHasReferences(*s); }))
        return song;

    QMap<QString, QString> values;
    if (!title.isEmpty())
        values.insert(QStringLiteral("title"), title);
    if (!artist.isEmpty())
        values.insert(QStringLiteral("artist"), artist);
    if (key && !key->isEmpty())
        values.insert(QStringLiteral("key"), *key);
    if (tempo)
        values.insert(QStringLiteral("tempo"), QString::number(*tempo));
    // Inserted last because insert() replaces an existing value: a chart title "B" wins over the
    // argument "A".
    const QMap<QString, QString> chartMetadata = song.metadata();
    for (auto it = chartMetadata.cbegin(); it != chartMetadata.cend(); ++it)
        values.insert(it.key(), it.value());

    ReferenceExpansion expansion(values);
    QList<SongItemPtr> items;
    items.reserve(song.items().size());
    for (const SongItemPtr &item : song.items()) {
        const auto *section = dynamic_cast<const Section *>(item.get());
        // Tab sections and items that are no sections go into the new song as the same pointers;
        // other sections are rebuilt even when none of their lines change.
        if (!section || section->kind() == SectionKind::tab) {
            items.append(item);
            continue;
        }
        items.append(expansion.section(item, *section));
    }
    return ChordProSong(std::move(items));
}
