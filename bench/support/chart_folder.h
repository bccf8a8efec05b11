#pragma once

#include <QString>

// A folder of `charts` ChordPro charts of about 1 KB each ("song_0000.cho" on), the same folder
// for the import engine's benchmark and for the application's.
void writeChartFolder(const QString &folder, int charts);
