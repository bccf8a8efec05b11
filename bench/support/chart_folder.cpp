/*
 * Fills an existing folder with ChordPro charts whose text depends only on their index, so
 * repeated calls write the same files.
 */
#include "chart_folder.h"

#include <QDir>
#include <QFile>

void writeChartFolder(const QString &folder, int charts)
{
    for (int i = 0; i < charts; ++i) {
        // Artists repeat after 40 charts: chart 41 is Song 41 by Band 1.
        QString chart = QStringLiteral("{title: Song %1}\n{artist: Band %2}\n{key: G}\n{tempo: 96}\n\n{start_of_verse}\n")
                            .arg(i)
                            .arg(i % 40);
        for (int line = 0; line < 12; ++line)
            chart += QStringLiteral("[G]Walking down the [D/F#]river where the [Em7]night is [Cadd9]young\n");
        chart += QStringLiteral("{end_of_verse}\n");
        QFile file(QDir(folder).filePath(QStringLiteral("song_%1.cho").arg(i, 4, 10, QLatin1Char('0'))));
        file.open(QIODevice::WriteOnly);
        file.write(chart.toUtf8());
    }
}
