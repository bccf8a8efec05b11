#include "settings/qsettings_preference_store.h"

#include "common/atomic_file.h"
#include "common/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <unistd.h>

namespace {

// The file's keys and values, or none when it cannot be read.
std::optional<QVariantMap> readIniFile(const QString &path)
{
    const QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError)
        return std::nullopt;
    QVariantMap values;
    for (const QString &key : file.allKeys())
        values.insert(key, file.value(key));
    return values;
}

// The file as it is now, or none when it cannot be read. QSettings keeps the files it read or
// wrote by name and trusts its copy while a file's size and time (in milliseconds) look the same,
// which a file cut short by the disk, or replaced within the same millisecond, may. So the file is
// read under a name of its own: a second link to it, or a copy where the file system has no links.
std::optional<QVariantMap> readIniFileAsItIs(const QString &path)
{
    if (!QFileInfo::exists(path))
        return QVariantMap();
    const QString alias = partialPathFor(path);
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(alias).constData()) != 0) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        try {
            writeFileAtomically(alias, file.readAll());
        } catch (const StateError &) {
            return std::nullopt;
        }
    }
    std::optional<QVariantMap> values = readIniFile(alias);
    QFile::remove(alias);
    return values;
}

// An INI file gives numbers and booleans back as the text they were written as.
bool readsBackAs(const QVariantMap &read, const QVariantMap &written)
{
    if (read.keys() != written.keys())
        return false;
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        const QVariant &back = read.value(it.key());
        if (back != it.value() && back.toString() != it.value().toString())
            return false;
    }
    return true;
}

// Writes the values as QSettings writes an INI file, beside the target, and renames the file over
// it once it reads back whole: QSettings reports success over a file that the disk cut short.
void replaceIniFile(const QString &path, const QVariantMap &values)
{
    const QString staging = partialPathFor(path);
    try {
        {
            QSettings file(staging, QSettings::IniFormat);
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                file.setValue(it.key(), it.value());
            file.sync();
            if (file.status() != QSettings::NoError)
                throw StateError(QStringLiteral("the new file could not be written"));
        }
        const std::optional<QVariantMap> written = readIniFileAsItIs(staging);
        if (!written || !readsBackAs(*written, values))
            throw StateError(QStringLiteral("the new file was cut short"));
        replaceWithFinished(staging, path);
    } catch (...) {
        QFile::remove(staging);
        throw;
    }
}

} // namespace

QSettingsPreferenceStore::QSettingsPreferenceStore()
    : QSettingsPreferenceStore(
          QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("StageQuire"), QStringLiteral("preferences")).fileName())
{
}

QSettingsPreferenceStore::QSettingsPreferenceStore(const QString &filePath) : m_path(filePath), m_values(readIniFileAsItIs(filePath)) {}

std::optional<QVariant> QSettingsPreferenceStore::read(const QString &key)
{
    if (!m_values)
        throw StateError(QStringLiteral("preference store unreadable: ") + m_path);
    const auto found = m_values->constFind(key);
    if (found == m_values->cend())
        return std::nullopt;
    return *found;
}

void QSettingsPreferenceStore::write(const QVariantMap &changes)
{
    try {
        if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
            throw StateError(QStringLiteral("its folder cannot be made"));
        // QSettings' own lock: a write of another instance between our read and our rename is not lost.
        QLockFile lock(m_path + QStringLiteral(".lock"));
        if (!lock.lock())
            throw StateError(QStringLiteral("it cannot be locked"));
        std::optional<QVariantMap> values = readIniFileAsItIs(m_path);
        if (!values)
            throw StateError(QStringLiteral("it cannot be read"));
        values->insert(changes);
        replaceIniFile(m_path, *values);
        m_values = std::move(values);
    } catch (const StateError &error) {
        throw StateError(QStringLiteral("preference store not writable: %1: %2").arg(m_path, error.message()));
    }
}

Task<std::optional<QString>> QSettingsPreferenceStore::readText(QString key)
{
    const auto value = read(key);
    co_return value ? std::optional<QString>(value->toString()) : std::nullopt;
}

Task<> QSettingsPreferenceStore::writeText(QString key, QString value)
{
    write({{key, value}});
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
    write({{key, value}});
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
    write({{key, value}});
    co_return;
}

Task<> QSettingsPreferenceStore::writeAll(std::vector<std::pair<QString, PreferenceValue>> values)
{
    QVariantMap changes;
    for (const auto &[key, value] : values)
        std::visit([&](const auto &typed) { changes.insert(key, typed); }, value);
    write(changes);
    co_return;
}
