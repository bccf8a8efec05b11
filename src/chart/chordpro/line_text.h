#pragma once

#include "chart/chordpro/line.h"

#include <QString>
#include <QStringView>

// The words of a line without its chords: lyric segment texts joined, a comment's or tab
// line's text, "" for an empty line.
QString lineText(const Line &line);

// Every "[...]" becomes one blank, then white-space runs become one blank, then trimmed.
QString stripChordBrackets(QStringView text);
