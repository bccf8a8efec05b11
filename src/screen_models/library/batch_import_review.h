#pragma once

#include "import/batch_import_row.h"

#include <QSet>
#include <QString>
#include <optional>
#include <vector>

// The tag under a review row: an unreadable row's reason, "Duplicate in folder" for a title
// repeated within the folder, "Already in library" (with " · " and the library song's artist
// when it has one) for a song the library holds; none for a new song.
std::optional<QString> batchImportRowTag(const BatchImportRow &row);

// Every row may be ticked except an unreadable one.
bool isBatchImportRowCheckable(const BatchImportRow &row);

// "12 new · 2 already in library · 1 duplicate in folder · 1 unreadable": the new rows always,
// the other counts only when not zero. Counts the whole scan, whatever the search shows.
QString batchImportCountsLine(const std::vector<BatchImportRow> &rows);

// The row's title line: the title, with " · " and the artist when there is one.
QString batchImportTitleLine(const BatchImportRow &row);

// "1 song", "2 songs".
QString songCountText(int count);

// "Imported 4 songs · 1 failed", the failures dialog's title.
QString batchImportFailuresTitle(int imported, int failed);

// The file extensions the folder import reads, as the no-charts dialog lists them:
// ".cho, .chopro, .chordpro, .crd, .pro, .onsong, .txt, .pdf".
QString supportedChartExtensionsText();

// The review dialog's choices over the scanned rows: which are ticked (at first every new
// song), the filter of the search, and the import's progress, during which nothing changes.
class BatchImportReview {
public:
    explicit BatchImportReview(std::vector<BatchImportRow> rows);

    const std::vector<BatchImportRow> &rows() const { return m_rows; }
    const QString &countsLine() const { return m_countsLine; }

    // The indices of the rows whose title, artist and file name hold the search (trimmed and
    // lower-cased), in scan order; every row for an empty search.
    std::vector<int> visible(const QString &query) const;

    bool isTicked(int index) const { return m_ticked.contains(index); }
    const QSet<int> &ticked() const { return m_ticked; }
    // Ignored while importing and for a row that cannot be ticked.
    void toggle(int index);
    // Ticks every visible row that can be ticked; unticks nothing.
    void selectAllVisible(const QString &query);

    // "Import 2 songs", or "Importing 1 of 2..." while importing.
    QString importButtonText() const;
    bool canImport() const { return !m_importing && !m_ticked.isEmpty(); }
    bool isImporting() const { return m_importing; }
    // Starts the import of the ticked rows; the copy of the ticked set to import, or none when
    // an import runs or nothing is ticked.
    std::optional<QSet<int>> beginImport();
    // The number of rows the import has processed so far.
    void setProgress(int done) { m_done = done; }

private:
    std::vector<BatchImportRow> m_rows;
    QString m_countsLine;
    std::vector<QString> m_searchTexts;
    QSet<int> m_ticked;
    bool m_importing = false;
    int m_done = 0;
    int m_total = 0;
};
