#pragma once

#include "settings/preference_store.h"

#include <QVariantMap>
#include <optional>

// The preference store in an INI file as QSettings reads and writes it: the per-user default
// location, or a given file (tests). A write lays the changed keys over what the file holds and
// replaces the file whole, or fails and keeps it.
class QSettingsPreferenceStore final : public PreferenceStore {
public:
    QSettingsPreferenceStore();
    explicit QSettingsPreferenceStore(const QString &filePath);

    Task<std::optional<QString>> readText(QString key) override;
    Task<> writeText(QString key, QString value) override;
    Task<std::optional<double>> readReal(QString key) override;
    Task<> writeReal(QString key, double value) override;
    Task<std::optional<bool>> readBool(QString key) override;
    Task<> writeBool(QString key, bool value) override;
    Task<> writeAll(std::vector<std::pair<QString, PreferenceValue>> values) override;

private:
    std::optional<QVariant> read(const QString &key);
    void write(const QVariantMap &changes);

    QString m_path;
    // What the file held when it was last read or written; none when it could not be read.
    std::optional<QVariantMap> m_values;
};
