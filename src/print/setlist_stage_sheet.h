#pragma once

#include "common/async/task.h"
#include "print/print_document.h"
#include "records/setlist_entry.h"
#include "records/song_summary.h"

#include <QString>
#include <map>
#include <vector>

// The setlist as a large-type PDF sheet for the stage floor, written on a worker thread.
Task<PrintDocument> buildSetlistStageSheet(std::vector<SetlistEntry> entries, PrintPageFormat format,
                                           QString setlistName, std::map<QString, SongSummary> songsById);

// The same sheet, written on the calling thread.
PrintDocument writeSetlistStageSheet(const std::vector<SetlistEntry> &entries, const PrintPageFormat &format,
                                     const QString &setlistName, const std::map<QString, SongSummary> &songsById);
