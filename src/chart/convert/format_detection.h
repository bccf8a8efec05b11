#pragma once

#include "chart/convert/detected_format.h"

#include <QString>

// Decides what kind of text was pasted or imported, so the right converter runs.
DetectedFormat detectFormat(const QString &text);
