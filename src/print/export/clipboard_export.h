#pragma once

#include <QString>

// The first line of a chart copied from the chart view; a "#" line, so the parser ignores it.
inline const QString kClipboardExportMarker = QStringLiteral("# StageQuire chart-view clipboard export");

// Whether pasted text is the program's own clipboard export: the marker after any leading white space.
bool isOwnClipboardExport(const QString &text);
