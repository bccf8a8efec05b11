#pragma once

#include "chart/convert/detected_format.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <span>

// What every place knows of one kind of imported text: the names the user sees for it, the chart
// files that hold it and what turns it into a chart. One row per `DetectedFormat`; a new import
// format is a row here, its converter and its detection rule (docs/architecture.md walks one).
struct ChartFormat {
    DetectedFormat kind;
    // What a text was recognised as: the folder import's review shows it, the song editor says
    // "Converted from <label>". Links and blank text are no chart and read "Plain text".
    QString label;
    // The song editor's "Change format" entry that redoes an import as this format; empty for a
    // format the menu does not offer.
    QString choiceLabel;
    // The chart files of this format by extension, lower case without the point, in the order the
    // file dialogs list them.
    QStringList extensions;
    // A lone Spotify or YouTube link: it fills the song's link field and brings no chart.
    bool isLink = false;
    // Another program's or site's chart, converted into ChordPro on import.
    bool isForeign = false;
    // The text as a ChordPro chart; none for links and blank text.
    QString (*toChordPro)(const QString &text) = nullptr;
    // The converted chart's directives name the song (title, artist, key, tempo) and hold its
    // links; a lyrics page's and plain text's never do.
    bool readsDirectives = false;
};

// The row of a format.
const ChartFormat &chartFormat(DetectedFormat kind);
// Every row, in the order of `DetectedFormat`.
std::span<const ChartFormat> chartFormats();

// A PDF chart file: its text layer goes through detection like any chart text, and a PDF without
// one is kept as the song's PDF chart.
inline constexpr QStringView kPdfChartLabel = u"PDF";
inline constexpr QStringView kPdfChartExtension = u"pdf";

// The extensions of every chart file an import reads: the rows' in their order, then "pdf".
const QStringList &chartFileExtensions();

// The text as it is, in a tab section: how a chart keeps text it cannot read as chords.
QString asTabSection(const QString &text);
