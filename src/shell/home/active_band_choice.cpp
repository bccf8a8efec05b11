/*
 * Picks the band to show and supplies a local one when there is none. A new band is stored as
 * active in the settings before the controller announces it.
 */
#include "shell/home/active_band_choice.h"

#include "data/repository/band_repository.h"
#include "data/repository/local_identity.h"
#include "data/repository/settings_repository.h"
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
    // Calls made during a creation share that one run.
    return m_creation.run([this] { return create(); });
}

Task<> PlaceholderBand::create()
{
    // A list read before the last creation landed may still arrive empty: that band counts.
    if (m_created) {
        const std::optional<Band> earlier = co_await m_bands.getById(*m_created);
        if (earlier && !earlier->deleted())
            co_return;
    }
    const Band band = co_await m_bands.create(QStringLiteral("My Band"), QStringLiteral("LOCAL1"), m_identity.updatedBy());
    // Remembered before the settings write, so a later call after a failed write finds this band
    // instead of creating another.
    m_created = band.id();
    co_await m_settings.set(QStringLiteral("activeBandId"), band.id());
    m_activeBand.set(band.id());
}
