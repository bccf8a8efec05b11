#pragma once

#include "chart/chordpro/chord_pro_song.h"
#include "common/async/task.h"
#include "print/print_document.h"

#include <QString>
#include <optional>

// Everything a printed chart sheet is made from.
struct ChartSheetRequest {
    ChordProSong song;
    QString title;
    QString artist;
    std::optional<QString> key; // printed in the header
    std::optional<qint64> tempo;
    int capo = 0;       // the capo fret printed in the header
    int chordShift = 0; // semitones subtracted from every printed chord
    bool showChords = true;
    bool showComments = true;
    PrintPageFormat pageFormat = printPageFormat();
};

// The chart laid out as a PDF: on one page at 12 to 9 points when it fits, else over
// pages at 10 points with a footer. Written on a worker thread.
Task<PrintDocument> buildChartSheet(ChartSheetRequest request);

// The same sheet, written on the calling thread.
PrintDocument writeChartSheet(const ChartSheetRequest &request);
