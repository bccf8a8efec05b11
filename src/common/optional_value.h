#pragma once

#include <optional>

// The value stored under `key`, or none; unlike QMap::value, an absent key is told from an empty value.
template<typename Map, typename Key>
std::optional<typename Map::mapped_type> optionalValue(const Map &map, const Key &key)
{
    const auto found = map.constFind(key);
    return found == map.constEnd() ? std::nullopt : std::optional<typename Map::mapped_type>(*found);
}
