/*
 * Orders the band list and picks the band to show in detail; an id that matches no listed band is
 * passed over like a missing one.
 */
#include "screen_models/band/band_hub_selection.h"

#include <algorithm>

std::vector<Band> orderBandsForHub(std::vector<Band> bands, const std::optional<QString> &activeBandId)
{
    std::vector<std::pair<QString, Band>> keyed;
    keyed.reserve(bands.size());
    // The lower-cased name is computed once per band rather than in each comparison. It is
    // complete before emplace_back moves the band, so name() still reads an intact object.
    for (Band &band : bands)
        keyed.emplace_back(band.name().toLower(), std::move(band));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<Band> ordered;
    ordered.reserve(keyed.size());
    for (auto &[key, band] : keyed)
        ordered.push_back(std::move(band));
    if (!activeBandId)
        return ordered;
    const auto active = std::find_if(ordered.begin(), ordered.end(), [&](const Band &band) { return band.id() == *activeBandId; });
    // Shifts the bands before the active one back by one and keeps their order: A B C D with C
    // active becomes C A B D.
    if (active != ordered.end())
        std::rotate(ordered.begin(), active, active + 1);
    return ordered;
}

std::optional<Band> selectedHubBand(const std::vector<Band> &bands, const std::optional<QString> &selectedBandId,
                                    const std::optional<QString> &activeBandId)
{
    if (bands.empty())
        return std::nullopt;
    // The order of this list is the precedence: a selected id that is no longer listed falls
    // through to the active band.
    for (const std::optional<QString> &wanted : {selectedBandId, activeBandId}) {
        if (!wanted)
            continue;
        const auto found = std::find_if(bands.begin(), bands.end(), [&](const Band &band) { return band.id() == *wanted; });
        if (found != bands.end())
            return *found;
    }
    return bands.front();
}
