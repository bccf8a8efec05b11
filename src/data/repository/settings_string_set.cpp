/*
 * Keeps a duplicate-free list of texts inside one settings value, by decoding the stored JSON
 * array, changing the list and encoding it again. Reading and adding share one decoder, so both
 * see the same texts.
 */
#include "data/repository/settings_string_set.h"

#include "common/json.h"

QStringList settingsStringSetFrom(const std::optional<QString> &stored)
{
    QStringList set;
    if (!stored || stored->isEmpty())
        return set;
    // Exceptions are off: malformed text gives a discarded value, which fails the array test
    // below.
    const Json json = Json::parse(toStdString(*stored), nullptr, false);
    if (!json.is_array())
        return set;
    for (const Json &element : json) {
        if (!element.is_string())
            continue;
        const QString text = fromStdString(element.get<std::string>());
        // ["a", 1, "a", "b"] reads as a, b.
        if (!set.contains(text))
            set.append(text);
    }
    return set;
}

Task<QStringList> readSettingsStringSet(SettingsRepository &settings, QString key)
{
    const std::optional<QString> stored = co_await settings.get(std::move(key));
    co_return settingsStringSetFrom(stored);
}

Task<bool> addToSettingsStringSet(SettingsRepository &settings, QString key, QString value)
{
    // Named, not temporary: g++ 12 destroys temporaries of a co_await expression twice.
    SettingsRepository::ValueChange adding = [value](const std::optional<QString> &stored) -> std::optional<QString> {
        QStringList set = settingsStringSetFrom(stored);
        // Answering nothing makes modify return false without a write.
        if (set.contains(value))
            return std::nullopt;
        set.append(value);
        Json array = Json::array();
        for (const QString &text : set)
            array.push_back(toStdString(text));
        return compactJson(array);
    };
    const bool added = co_await settings.modify(std::move(key), std::move(adding));
    co_return added;
}
