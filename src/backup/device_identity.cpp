/*
 * Gives the device a lasting id and a display name, both kept in the settings and created on first
 * use. A name is stored either behind the "user-set:" prefix, and then returned as chosen, or
 * plain, and then used only while it does not look like a minted placeholder. Otherwise a default
 * is made from the host name and stored. The sources of ids, host names and random numbers are
 * passed in as functions.
 */
#include "backup/device_identity.h"

#include "common/uuid.h"
#include "data/repository/settings_repository.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>

namespace {

const QString kDeviceIdKey = QStringLiteral("cloud_backup_device_id");
const QString kDeviceNameKey = QStringLiteral("cloud_backup_device_name");
const QString kUserSetPrefix = QStringLiteral("user-set:");
const QString kLocalSuffix = QStringLiteral(".local");
constexpr qsizetype kMaxNameLength = 40;

} // namespace

DeviceIdentity::DeviceIdentity(SettingsRepository &settings)
    : DeviceIdentity(settings, newUuid, QSysInfo::machineHostName,
                     [] { return quint16(QRandomGenerator::global()->bounded(65536)); })
{
}

DeviceIdentity::DeviceIdentity(SettingsRepository &settings, IdGenerator newId, HostName hostName, RandomNumber random)
    : m_settings(settings), m_newId(std::move(newId)), m_hostName(std::move(hostName)), m_random(std::move(random))
{
}

Task<QString> DeviceIdentity::id()
{
    if (const std::optional<QString> stored = co_await m_settings.get(kDeviceIdKey); stored && !stored->isEmpty())
        co_return *stored;
    const QString minted = m_newId();
    co_await m_settings.set(kDeviceIdKey, minted);
    co_return minted;
}

Task<QString> DeviceIdentity::name()
{
    const std::optional<QString> stored = co_await m_settings.get(kDeviceNameKey);
    if (stored && stored->startsWith(kUserSetPrefix))
        co_return stored->mid(kUserSetPrefix.size());
    // A stored placeholder such as "Linux device (03fa)" counts as no name, so the host name gets
    // another try.
    if (stored && !stored->isEmpty() && !isMachineMintedName(*stored))
        co_return *stored;
    const QString name = defaultName();
    co_await m_settings.set(kDeviceNameKey, name);
    co_return name;
}

Task<> DeviceIdentity::setName(QString name)
{
    const QString trimmed = name.trimmed();
    // The prefix keeps a chosen name from being taken for a placeholder, even one like "Mac device
    // (12ab)".
    if (!trimmed.isEmpty())
        co_await m_settings.set(kDeviceNameKey, kUserSetPrefix + trimmed);
}

QString DeviceIdentity::defaultName() const
{
    const QString cleaned = cleanHostname(m_hostName());
    if (!cleaned.isEmpty())
        return cleaned;
    // The number is padded to four lowercase hex digits, the form isMachineMintedName()
    // recognises: 1018 gives "Linux device (03fa)".
    return QStringLiteral("Linux device (%1)").arg(m_random(), 4, 16, QLatin1Char('0'));
}

bool DeviceIdentity::isMachineMintedName(const QString &name)
{
    static const QRegularExpression minted(QStringLiteral("^(Windows|Mac|Linux|Android|iPhone|Device) device \\([0-9a-f]{4}\\)$"));
    return minted.match(name).hasMatch();
}

QString DeviceIdentity::cleanHostname(const QString &hostName)
{
    QString name = hostName.trimmed();
    // The suffix goes before the cut to 40 characters, so a long name does not end in a piece of
    // it; "studio.LOCAL" becomes "studio".
    if (name.endsWith(kLocalSuffix, Qt::CaseInsensitive))
        name = name.chopped(kLocalSuffix.size()).trimmed();
    return name.left(kMaxNameLength);
}
