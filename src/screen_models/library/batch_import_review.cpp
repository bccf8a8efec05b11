/*
 * Builds the texts of a folder import's review and keeps the user's choice of rows. Free functions
 * word the tags, counts and titles from the rows. The review object prepares its counts line and
 * search texts once at creation, then works with row indices, so a tick stays with its row
 * whatever the search shows. Starting the import freezes the ticks and hands out a copy of them.
 */
#include "screen_models/library/batch_import_review.h"

#include "chart/convert/chart_formats.h"
#include "common/text.h"

#include <QStringList>

namespace {

const QString kSeparator = QStringLiteral(" · ");

} // namespace

std::optional<QString> batchImportRowTag(const BatchImportRow &row)
{
    switch (row.kind()) {
    case BatchImportRowKind::unreadable:
        return row.skipReason().value_or(QString());
    case BatchImportRowKind::duplicate:
        // No artist value and an empty one mean different things: none marks a repeat within the
        // folder, while an empty text marks a library song without an artist.
        if (!row.libraryArtist())
            return QStringLiteral("Duplicate in folder");
        if (row.libraryArtist()->isEmpty())
            return QStringLiteral("Already in library");
        return QStringLiteral("Already in library") + kSeparator + *row.libraryArtist();
    case BatchImportRowKind::newSong:
        break;
    }
    return std::nullopt;
}

bool isBatchImportRowCheckable(const BatchImportRow &row)
{
    return row.kind() != BatchImportRowKind::unreadable;
}

QString batchImportCountsLine(const std::vector<BatchImportRow> &rows)
{
    int fresh = 0;
    int inLibrary = 0;
    int inFolder = 0;
    int unreadable = 0;
    for (const BatchImportRow &row : rows) {
        switch (row.kind()) {
        case BatchImportRowKind::newSong:
            ++fresh;
            break;
        case BatchImportRowKind::duplicate:
            // Splits duplicates by the same rule as the row tag, so the counts agree with the tags
            // shown.
            ++(row.libraryArtist() ? inLibrary : inFolder);
            break;
        case BatchImportRowKind::unreadable:
            ++unreadable;
            break;
        }
    }
    // The new count is listed even at zero, so the line is never empty: one library duplicate
    // alone gives "0 new · 1 already in library".
    QStringList parts{QStringLiteral("%1 new").arg(fresh)};
    if (inLibrary > 0)
        parts << QStringLiteral("%1 already in library").arg(inLibrary);
    if (inFolder > 0)
        parts << QStringLiteral("%1 duplicate in folder").arg(inFolder);
    if (unreadable > 0)
        parts << QStringLiteral("%1 unreadable").arg(unreadable);
    return parts.join(kSeparator);
}

QString batchImportTitleLine(const BatchImportRow &row)
{
    return row.details().artist.isEmpty() ? row.details().title : row.details().title + kSeparator + row.details().artist;
}

QString songCountText(int count)
{
    return QStringLiteral("%1 song%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}

QString batchImportFailuresTitle(int imported, int failed)
{
    return QStringLiteral("Imported ") + songCountText(imported) + kSeparator + QStringLiteral("%1 failed").arg(failed);
}

QString supportedChartExtensionsText()
{
    QStringList dotted;
    for (const QString &extension : chartFileExtensions())
        dotted << u'.' + extension;
    return dotted.join(QStringLiteral(", "));
}

// The counts are taken from m_rows because the parameter has been moved from by then. This relies
// on m_rows being declared before m_countsLine, as members are initialised in declaration order.
BatchImportReview::BatchImportReview(std::vector<BatchImportRow> rows) : m_rows(std::move(rows)), m_countsLine(batchImportCountsLine(m_rows))
{
    m_searchTexts.reserve(m_rows.size());
    for (int i = 0; i < int(m_rows.size()); ++i) {
        const BatchImportRow &row = m_rows[size_t(i)];
        // One text per row, at the same index as in m_rows. The spaces keep neighbouring fields
        // from running together, though a search containing a space can match across two of them.
        m_searchTexts.push_back(toLowerText(row.details().title + u' ' + row.details().artist + u' ' + row.fileName()));
        if (row.kind() == BatchImportRowKind::newSong)
            m_ticked.insert(i);
    }
}

std::vector<int> BatchImportReview::visible(const QString &query) const
{
    std::vector<int> indices;
    indices.reserve(m_rows.size());
    for (int i = 0; i < int(m_rows.size()); ++i) {
        // The query is compared as given. The stored texts are lower-cased, so a query with
        // capitals would miss rows that hold the same words.
        if (query.isEmpty() || m_searchTexts[size_t(i)].contains(query))
            indices.push_back(i);
    }
    return indices;
}

void BatchImportReview::toggle(int index)
{
    // The bounds are tested before the row is looked up, so an index out of range is ignored.
    if (m_importing || index < 0 || index >= int(m_rows.size()) || !isBatchImportRowCheckable(m_rows[size_t(index)]))
        return;
    // QSet's remove answers false when the index was not ticked, so one lookup decides between
    // unticking and ticking.
    if (!m_ticked.remove(index))
        m_ticked.insert(index);
}

void BatchImportReview::selectAllVisible(const QString &query)
{
    if (m_importing)
        return;
    for (int index : visible(query)) {
        if (isBatchImportRowCheckable(m_rows[size_t(index)]))
            m_ticked.insert(index);
    }
}

QString BatchImportReview::importButtonText() const
{
    if (m_importing)
        return QStringLiteral("Importing %1 of %2...").arg(m_done).arg(m_total);
    return QStringLiteral("Import ") + songCountText(int(m_ticked.size()));
}

std::optional<QSet<int>> BatchImportReview::beginImport()
{
    if (!canImport())
        return std::nullopt;
    // No method of this class clears the flag again, so one review object serves one import.
    m_importing = true;
    m_done = 0;
    // The total is fixed here for the progress text; with three rows ticked, the button starts at
    // "Importing 0 of 3...".
    m_total = int(m_ticked.size());
    return m_ticked;
}
