/*
 * Picks the band to show, preferring the remembered id and falling back to the first in the list,
 * and creates a local placeholder band on request.
 */
#include "ui/home/active_band_choice.h"

#include "repository/band_repository.h"
#include "repository/local_identity.h"
#include "repository/settings_repository.h"
#include "settings/band_state.h"

std::optional<Band> chooseActiveBand(const std::vector<Band> &bands, const std::optional<QString> &activeBandId)
{
    if (activeBandId) {
        for (const Band &band : bands) {
            if (band.id() == *activeBandId)
                return band;
        }
    }
    if (bands.empty())
        return std::nullopt;
    return bands.front();
}

Task<> PlaceholderBand::ensure()
{
    return m_creation.run([this] { return create(); });
}

Task<> PlaceholderBand::create()
{
    // The id is published last, after band and setting are stored; an exception in either leaves
    // m_activeBand unchanged.
    const Band band = co_await m_bands.create(QStringLiteral("My Band"), QStringLiteral("LOCAL1"), m_identity.updatedBy());
    co_await m_settings.set(QStringLiteral("activeBandId"), band.id());
    m_activeBand.set(band.id());
}
