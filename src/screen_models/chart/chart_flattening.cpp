/*
 * Turns a parsed song into the flat list of rows that the column flow lays out. flattenChart walks
 * the song's sections in order and hands each tab section to flattenTabSection, which groups its
 * lines into blocks; other sections give a header, where their kind has one, and a row per drawn
 * line. One running line index passes over the model lines of both sorts, drawn or not. Blank rows
 * are cut from the two ends only after the rows are complete.
 */
#include "screen_models/chart/chart_flattening.h"

#include "chart/chordpro/comment_line.h"
#include "chart/chordpro/empty_line.h"
#include "chart/chordpro/metadata_references.h"
#include "chart/chordpro/section.h"
#include "common/text.h"

namespace {

bool isEmptyLineRow(const RenderRow &row)
{
    const auto *line = std::get_if<LineRow>(&row);
    return line && dynamic_cast<const EmptyLine *>(line->line.get());
}

// A delegate block without a label of its own is captioned with its notation ("ABC"), not as a tab.
std::optional<QString> tabCaptionLabel(const Section &section)
{
    const std::optional<QStringView> label = section.label();
    // A label of nothing but white space counts as missing here, so it does not hide the
    // notation's name.
    if (section.delegate() && (!label || isWhiteSpaceOnly(*label)))
        return section.delegate()->toString();
    return section.labelText();
}

// Tab lines with visible characters make blocks; every other line ends the open block and is a row of its own.
void flattenTabSection(std::vector<RenderRow> &rows, const SongItemPtr &item, const Section &section, int sectionIndex,
                       int firstLineIndex)
{
    bool madeBlock = false;
    std::optional<TabBlockRow> run;
    // A moved-from optional still holds a value, so without the reset the next tab line would join
    // the emptied block instead of opening a new one.
    auto endRun = [&] {
        if (run) {
            rows.emplace_back(std::move(*run));
            run.reset();
            madeBlock = true;
        }
    };
    int lineIndex = firstLineIndex;
    for (const Line *line : section.lines()) {
        const auto *tab = dynamic_cast<const TabLine *>(line);
        if (tab && !isWhiteSpaceOnly(tab->text())) {
            if (!run)
                run = TabBlockRow{sectionIndex, tabCaptionLabel(section), {}, lineIndex};
            // The pointer shares ownership of the whole song item while pointing at one line in
            // it, so the row keeps the section alive.
            run->lines.append(std::shared_ptr<const TabLine>(item, tab));
        } else {
            endRun();
            rows.emplace_back(LineRow{LinePtr(item, line), lineIndex});
        }
        ++lineIndex;
    }
    endRun();
    // Without a visible tab line, the caption block follows the section's other rows: two blank
    // lines give two line rows, then an empty block.
    if (!madeBlock)
        rows.emplace_back(TabBlockRow{sectionIndex, tabCaptionLabel(section), {}, firstLineIndex});
}

void trimEdgeBlankRows(std::vector<RenderRow> &rows)
{
    auto first = rows.begin();
    while (first != rows.end() && isEmptyLineRow(*first))
        ++first;
    auto last = rows.end();
    // Stopping at first keeps the two ranges apart when every row is blank.
    while (last != first && isEmptyLineRow(*(last - 1)))
        --last;
    // The tail goes first, because erasing the front would shift the rows and invalidate last.
    rows.erase(last, rows.end());
    rows.erase(rows.begin(), first);
}

} // namespace

ChordProSong chartWithMetadata(const ChordProSong &song, const ChartMetadata &metadata)
{
    return expandMetadataReferences(song, metadata.artist, metadata.songKey, metadata.tempo, metadata.title);
}

std::vector<RenderRow> flattenChart(const ChordProSong &song, bool showComments)
{
    std::vector<RenderRow> rows;
    int sectionIndex = 0;
    int lineIndex = 0;
    for (const SongItemPtr &item : song.items()) {
        const auto *section = dynamic_cast<const Section *>(item.get());
        if (!section)
            continue;
        if (section->kind() == SectionKind::tab) {
            flattenTabSection(rows, item, *section, sectionIndex, lineIndex);
            // The helper counts on its own copy of the index, so the whole section is added here.
            lineIndex += int(section->lines().size());
        } else {
            if (section->kind() != SectionKind::none)
                rows.emplace_back(HeaderRow{sectionIndex, section->kind(), section->labelText()});
            for (const Line *line : section->lines()) {
                // A row holds its line with the section, which keeps the line alive.
                if (showComments || !dynamic_cast<const CommentLine *>(line))
                    rows.emplace_back(LineRow{LinePtr(item, line), lineIndex});
                // Stands outside the condition so that a hidden comment still uses up its index.
                ++lineIndex;
            }
        }
        ++sectionIndex;
    }
    trimEdgeBlankRows(rows);
    return rows;
}
