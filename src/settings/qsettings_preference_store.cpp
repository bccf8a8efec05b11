#include "settings/qsettings_preference_store.h"

#include "common/errors.h"

QSettingsPreferenceStore::QSettingsPreferenceStore()
    : m_settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("StageQuire"), QStringLiteral("preferences"))
{
}

QSettingsPreferenceStore::QSettingsPreferenceStore(const QString &filePath) : m_settings(filePath, QSettings::IniFormat) {}

std::optional<QVariant> QSettingsPreferenceStore::read(const QString &key)
{
    if (m_settings.status() != QSettings::NoError)
        throw StateError(QStringLiteral("preference store unreadable: ") + m_settings.fileName());
    if (!m_settings.contains(key))
        return std::nullopt;
    return m_settings.value(key);
}

void QSettingsPreferenceStore::write(const QString &key, const QVariant &value)
{
    m_settings.setValue(key, value);
    sync();
}

void QSettingsPreferenceStore::sync()
{
    // QSettings writes through a temporary file and a rename, so a failed write keeps the old file.
    m_settings.sync();
    if (m_settings.status() != QSettings::NoError)
        throw StateError(QStringLiteral("preference store not writable: ") + m_settings.fileName());
}

Task<std::optional<QString>> QSettingsPreferenceStore::readText(QString key)
{
    const auto value = read(key);
    co_return value ? std::optional<QString>(value->toString()) : std::nullopt;
}

Task<> QSettingsPreferenceStore::writeText(QString key, QString value)
{
    write(key, value);
    co_return;
}

Task<std::optional<double>> QSettingsPreferenceStore::readReal(QString key)
{
    const auto value = read(key);
    bool ok = false;
    const double number = value ? value->toDouble(&ok) : 0.0;
    co_return ok ? std::optional<double>(number) : std::nullopt;
}

Task<> QSettingsPreferenceStore::writeReal(QString key, double value)
{
    write(key, value);
    co_return;
}

Task<std::optional<bool>> QSettingsPreferenceStore::readBool(QString key)
{
    const auto value = read(key);
    if (!value)
        co_return std::nullopt;
    const QString text = value->toString();
    if (text == QLatin1String("true"))
        co_return true;
    if (text == QLatin1String("false"))
        co_return false;
    co_return std::nullopt;
}

Task<> QSettingsPreferenceStore::writeBool(QString key, bool value)
{
    write(key, value);
    co_return;
}

Task<> QSettingsPreferenceStore::writeAll(std::vector<std::pair<QString, PreferenceValue>> values)
{
    for (const auto &[key, value] : values)
        std::visit([&](const auto &typed) { m_settings.setValue(key, typed); }, value);
    sync();
    co_return;
}
