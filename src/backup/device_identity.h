#pragma once

#include "common/async/task.h"

#include <QString>
#include <functional>

class SettingsRepository;

// This device as cloud backups name it: a stored id that never changes, and a name taken from
// the host name unless the user chose one.
class DeviceIdentity {
public:
    using IdGenerator = std::function<QString()>;
    // The host name as the system gives it, or an empty string when it cannot be read.
    using HostName = std::function<QString()>;
    // A number below 65,536 for a minted name.
    using RandomNumber = std::function<quint16()>;

    // A random UUID, the machine's host name and the system's random numbers.
    explicit DeviceIdentity(SettingsRepository &settings);
    DeviceIdentity(SettingsRepository &settings, IdGenerator newId, HostName hostName, RandomNumber random);

    Task<QString> id();
    Task<QString> name();
    // A blank name changes nothing.
    Task<> setName(QString name);

    static bool isMachineMintedName(const QString &name);
    static QString cleanHostname(const QString &hostName);

private:
    QString defaultName() const;

    SettingsRepository &m_settings;
    IdGenerator m_newId;
    HostName m_hostName;
    RandomNumber m_random;
};
