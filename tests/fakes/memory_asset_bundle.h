#pragma once

#include "common/errors.h"
#include "import/asset_bundle.h"

#include <QHash>

// Assets held in memory; a key not put in is missing, as a lost asset would be.
class MemoryAssetBundle final : public AssetBundle {
public:
    QHash<QString, QByteArray> files;

    QString text(const QString &key) override { return QString::fromUtf8(bytes(key)); }
    QByteArray bytes(const QString &key) override
    {
        const auto found = files.constFind(key);
        if (found == files.constEnd())
            throw StateError(QStringLiteral("Unable to load asset: %1").arg(key));
        return *found;
    }
};
