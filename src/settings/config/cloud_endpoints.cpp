/*
 * Chooses the addresses of the cloud services for a configuration: Google's public hosts, or local
 * emulators on the loopback address. In development builds a JSON file named by an environment
 * variable can then replace single entries. Overrides are all or nothing: one bad entry rejects
 * the file, and the chosen defaults stay in force.
 */
#include "settings/config/cloud_endpoints.h"

#include "common/json.h"
#include "common/log.h"
#include "config/build_config.h"

#include <QFile>
#include <QtGlobal>

namespace {

constexpr int kAuthEmulatorPort = 9099;
constexpr int kGoogleStandInPort = 9098;
constexpr int kFirestoreEmulatorPort = 8080;
constexpr int kStorageEmulatorPort = 9199;
constexpr auto kOverrideVariable = "STAGEQUIRE_CLOUD_ENDPOINTS";

QUrl loopback(int port, const QString &path)
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path));
}

// An absolute http(s) address with a host, or none.
std::optional<QUrl> addressFrom(const Json &value)
{
    if (!value.is_string())
        return std::nullopt;
    QUrl url(fromStdString(value.get<std::string>()), QUrl::StrictMode);
    const bool web = url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http");
    // The host check is needed besides isValid, since a URL can be valid without naming a host.
    if (!url.isValid() || !web || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace

CloudEndpoints CloudEndpoints::production(const QString &serviceBase)
{
    return {QUrl(QStringLiteral("https://identitytoolkit.googleapis.com/v1")),
            QUrl(QStringLiteral("https://securetoken.googleapis.com/v1/token")),
            QUrl(QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth")),
            QUrl(QStringLiteral("https://oauth2.googleapis.com/token")),
            QUrl(serviceBase.trimmed()),
            QStringLiteral("firestore.googleapis.com"),
            443,
            true,
            QUrl(QStringLiteral("https://firebasestorage.googleapis.com"))};
}

CloudEndpoints CloudEndpoints::development(const QString &serviceBase)
{
    return {loopback(kAuthEmulatorPort, QStringLiteral("/identitytoolkit.googleapis.com/v1")),
            loopback(kAuthEmulatorPort, QStringLiteral("/securetoken.googleapis.com/v1/token")),
            loopback(kGoogleStandInPort, QStringLiteral("/o/oauth2/v2/auth")),
            loopback(kGoogleStandInPort, QStringLiteral("/token")),
            QUrl(serviceBase.trimmed()),
            QStringLiteral("127.0.0.1"),
            kFirestoreEmulatorPort,
            false,
            loopback(kStorageEmulatorPort, QString())};
}

CloudEndpoints CloudEndpoints::forConfig(const EnvConfig &config)
{
    // The configuration decides the base set first; an override file then changes only the entries
    // it names.
    const CloudEndpoints endpoints = config.useEmulators ? development(config.apiBaseUrl) : production(config.apiBaseUrl);
#if STAGEQUIRE_DEVELOPMENT_BUILD
    const QString path = qEnvironmentVariable(kOverrideVariable);
    // An unset variable and an empty one both read as empty text and keep the defaults.
    if (path.isEmpty())
        return endpoints;
    QFile file(path);
    // A file that cannot be opened and one whose content is rejected both end as none, so they
    // share the message below.
    const std::optional<CloudEndpoints> overridden =
        file.open(QIODevice::ReadOnly) ? endpoints.withOverrides(file.readAll()) : std::nullopt;
    if (!overridden) {
        logDebug(QStringLiteral("Cloud endpoints: %1 is not a readable endpoint file; using the defaults").arg(path));
        return endpoints;
    }
    return *overridden;
#else
    return endpoints;
#endif
}

std::optional<CloudEndpoints> CloudEndpoints::withOverrides(const QByteArray &json) const
{
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // and so fails the next check.
    const Json object = Json::parse(json.constData(), json.constData() + json.size(), nullptr, false);
    if (!object.is_object())
        return std::nullopt;
    // The entries are written into a copy, so an early return leaves this object unchanged and no
    // half-applied set gets out.
    CloudEndpoints result = *this;
    // Pairs each JSON name with the member it fills, so one loop can check and assign all the URL
    // entries. A new URL entry needs just a row here.
    const std::pair<const char *, QUrl CloudEndpoints::*> addresses[] = {
        {"identityToolkit", &CloudEndpoints::identityToolkit}, {"tokenRefresh", &CloudEndpoints::tokenRefresh},
        {"googleAuthorization", &CloudEndpoints::googleAuthorization}, {"googleToken", &CloudEndpoints::googleToken},
        {"service", &CloudEndpoints::service}, {"storage", &CloudEndpoints::storage},
    };
    for (const auto &[name, member] : addresses) {
        // A missing name keeps the default, whereas a name with an unusable value rejects the
        // whole file. Names outside the known ones are ignored.
        if (!object.contains(name))
            continue;
        const std::optional<QUrl> url = addressFrom(object.at(name));
        if (!url)
            return std::nullopt;
        result.*member = *url;
    }
    if (object.contains("firestoreHost")) {
        if (!object.at("firestoreHost").is_string())
            return std::nullopt;
        result.firestoreHost = fromStdString(object.at("firestoreHost").get<std::string>());
    }
    if (object.contains("firestorePort")) {
        const Json &port = object.at("firestorePort");
        // Accepts 1 to 65535 as an unsigned integer: 8080 passes, while -1, 8080.5, "8080" in
        // quotes, 0 and 70000 are refused. The range is checked at 64 bits, before the cast to
        // int, so a huge number cannot wrap into a valid port.
        if (!port.is_number_unsigned() || port.get<quint64>() == 0 || port.get<quint64>() > 65535)
            return std::nullopt;
        result.firestorePort = static_cast<int>(port.get<quint64>());
    }
    if (object.contains("firestoreTls")) {
        // Only a JSON true or false counts; 1 or "true" in quotes rejects the file.
        if (!object.at("firestoreTls").is_boolean())
            return std::nullopt;
        result.firestoreTls = object.at("firestoreTls").get<bool>();
    }
    return result;
}
