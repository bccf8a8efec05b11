#pragma once

#include "import/asset_bundle.h"

#include <QHash>

// The assets compiled into the application as Qt resources; texts are kept once read.
class ResourceAssetBundle final : public AssetBundle {
public:
    QString text(const QString &key) override;
    QByteArray bytes(const QString &key) override;

private:
    QHash<QString, QString> m_texts;
};
