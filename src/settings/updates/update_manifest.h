#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The latest released version, exactly as the manifest names it, and the oldest version that may
// still sync, when the manifest names one as text.
struct UpdateManifest {
    QString version;
    std::optional<QString> minimumVersion;

    bool operator==(const UpdateManifest &) const = default;
};

// The manifest a body holds: a JSON object whose "version" is text that is not blank, and whose
// "windows" and "macos" are each absent, null or text; none for anything else.
std::optional<UpdateManifest> parseUpdateManifest(const QByteArray &body);
