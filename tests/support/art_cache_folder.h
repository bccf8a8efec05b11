#pragma once

#include <QDateTime>
#include <QFile>
#include <QString>

// Fills the folder with `count` files of `bytes` each (sparse, so large caches cost no disk),
// named "art-<n>" and last modified one second apart from `oldestMs` on, in the order of n.
inline void fillArtFolder(const QString &folder, int count, qint64 bytes, qint64 oldestMs)
{
    for (int n = 0; n < count; ++n) {
        QFile file(folder + QStringLiteral("/art-%1").arg(n, 5, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly) || !file.resize(bytes))
            qFatal("cannot write %s", qPrintable(file.fileName()));
        file.setFileTime(QDateTime::fromMSecsSinceEpoch(oldestMs + n * 1000LL, Qt::UTC), QFileDevice::FileModificationTime);
    }
}
