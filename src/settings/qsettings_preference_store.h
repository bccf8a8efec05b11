#pragma once

#include "settings/preference_store.h"

#include <QSettings>

// The preference store in an INI file: the per-user default location, or a given file (tests).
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
    void write(const QString &key, const QVariant &value);
    void sync();

    QSettings m_settings;
};
