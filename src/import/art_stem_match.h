#pragma once

#include <QString>

// The parts of a file name: the extension is everything from the last point of the last
// path component, except that a leading point (".txt") starts none.

// The extension without its point, lower-cased ("Song.TXT" gives "txt").
QString fileNameExtension(const QString &fileName);
// The last path component without its extension ("Song.txt" gives "Song").
QString fileNameStem(const QString &fileName);

// The key that pairs a chart with its picture: the stem trimmed and lower-cased, so
// "Intro.txt" and " INTRO .jpg" match.
QString artStemKey(const QString &fileName);
