#pragma once

#include <QString>
#include <QStringList>

// The lines of a text whatever its line endings: "\n", "\r\n" and the old Mac "\r" each end a
// line, and a run of "\r" right before a "\n" belongs to that one ending ("\r\r\n" comes from
// tools that converted the endings twice), as the chart parser reads it.
QStringList linesWithUnixEndings(const QString &text);
