/*
 * Turns a time into clock text, dropping part seconds: 187999 ms gives "3:07", negatives "0:00".
 */
#include "media/playback_time.h"

QString formatPlaybackTime(std::chrono::milliseconds time)
{
    const qint64 seconds = std::max<qint64>(0, std::chrono::duration_cast<std::chrono::seconds>(time).count());
    return QString::number(seconds / 60) + QLatin1Char(':') + QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
