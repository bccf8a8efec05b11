#pragma once

#include "common/async/task.h"
#include "data/files/song_scoped_file_store.h"

#include <QSet>
#include <QString>

class PdfChartRepository;
class SongArtRepository;
class SongRepository;

// The base names of one export: the title and the artist, each kept only when not blank, joined
// with " - " ("Untitled" with neither), made unique without regard to case by " (2)", " (3)"...
// A song's chart and its picture share the one base, so no two files of an export ever collide.
class ExportNames {
public:
    QString reserve(const QString &title, const QString &artist);

private:
    QSet<QString> m_used;
};

struct SongExportResult {
    int songs = 0;
    int lostImages = 0; // songs whose picture could not be read
};

struct SongExportSources {
    SongRepository &songs;
    PdfChartRepository &pdfCharts;
    SongArtRepository &art;
    DirectoryProvider dataDirectory; // under which the PDF charts and the pictures lie, and the notes of partial files
};

// Writes every live song of the band into the folder, in stored-title order, one file after the
// other: its PDF chart as "<base>.pdf" when there is one, else "<base>.cho" with the chart and its
// metadata, then its picture as "<base>.jpg". Each file is written to a temporary file renamed over
// the target (one a kill leaves is removed at the next start). A missing picture only counts as lost; any other failure ends the export with the
// files written so far kept.
Task<SongExportResult> exportAllSongs(SongExportSources sources, QString bandId, QString folder);
