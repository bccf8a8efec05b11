/*
 * Reads assets from Qt resources, keeping decoded texts by key while raw bytes are read anew on
 * each call.
 */
#include "import/resource_asset_bundle.h"

#include "common/errors.h"
#include "import/sample_assets.h"

#include <QFile>

QString ResourceAssetBundle::text(const QString &key)
{
    const auto cached = m_texts.constFind(key);
    if (cached != m_texts.constEnd())
        return *cached;
    // A failed read throws before the insert, so its key is not cached and the next call tries
    // again.
    const QString text = QString::fromUtf8(bytes(key));
    m_texts.insert(key, text);
    return text;
}

QByteArray ResourceAssetBundle::bytes(const QString &key)
{
    QFile file(assetResourcePath(key));
    if (!file.open(QIODevice::ReadOnly))
        throw StateError(QStringLiteral("Unable to load asset: %1").arg(key));
    return file.readAll();
}
