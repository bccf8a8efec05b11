/*
 * Reads a manifest body into an UpdateManifest, checking each value's type before it is taken.
 */
#include "settings/updates/update_manifest.h"

#include "common/json.h"

namespace {

bool absentNullOrText(const Json &object, const char *key)
{
    const auto found = object.find(key);
    return found == object.end() || found->is_null() || found->is_string();
}

} // namespace

std::optional<UpdateManifest> parseUpdateManifest(const QByteArray &body)
{
    // With exceptions switched off, malformed JSON gives a discarded value, which is no object and
    // fails the next test.
    const Json manifest = Json::parse(body.constBegin(), body.constEnd(), nullptr, false);
    if (!manifest.is_object())
        return std::nullopt;
    const auto version = manifest.find("version");
    if (version == manifest.end() || !version->is_string())
        return std::nullopt;
    UpdateManifest parsed{fromStdString(version->get<std::string>()), std::nullopt};
    // Trimming serves the blank test alone; the version returned keeps its spaces.
    if (parsed.version.trimmed().isEmpty() || !absentNullOrText(manifest, "windows") || !absentNullOrText(manifest, "macos"))
        return std::nullopt;
    // A minimum of another type, such as a number, counts as absent and does not reject the
    // manifest.
    if (const auto minimum = manifest.find("minimumVersion"); minimum != manifest.end() && minimum->is_string())
        parsed.minimumVersion = fromStdString(minimum->get<std::string>());
    return parsed;
}
