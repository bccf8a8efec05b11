#pragma once

#include <QByteArray>
#include <QString>

// The files that ship inside the application, by asset key ("/" separated).
class AssetBundle {
public:
    virtual ~AssetBundle() = default;

    // The asset as UTF-8 text; throws StateError when there is no such asset.
    virtual QString text(const QString &key) = 0;
    // Throws StateError when there is no such asset.
    virtual QByteArray bytes(const QString &key) = 0;
};
