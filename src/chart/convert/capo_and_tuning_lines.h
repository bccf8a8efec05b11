#pragma once

#include <QString>
#include <QStringView>

// A chord sheet's capo or tuning line, on a copied page or typed by hand: "Capo: 3",
// "capo: 3rd fret", "Capo on 2nd fret", "Tuning: DADGAD". "Capo 2", which names no fret and has
// no colon, is not one. Takes the trimmed line.
bool isCapoOrTuningLine(QStringView trimmedLine);

// The chord sheet with its capo and tuning lines as chart lines: "{capo: N}" where the line
// names the fret plainly and stands above the first label, else "{comment: <line>}". Text
// without such lines comes back as it is.
QString capoAndTuningLinesAsDirectives(const QString &text);
