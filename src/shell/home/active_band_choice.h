#pragma once

#include "common/async/single_flight.h"
#include "common/async/task.h"
#include "records/band.h"

#include <QString>
#include <optional>
#include <vector>

class ActiveBandController;
class BandRepository;
class LocalIdentity;
class SettingsRepository;

// The band the library shows: the one with the active id, else the first of the list (the stored
// id is not rewritten for this fallback); none for an empty list.
std::optional<Band> chooseActiveBand(const std::vector<Band> &bands, const std::optional<QString> &activeBandId);

// Creates the local band "My Band" when the library has none, once however often it is asked
// while a creation runs; the new band becomes the active one and is stored as such.
class PlaceholderBand {
public:
    PlaceholderBand(BandRepository &bands, SettingsRepository &settings, ActiveBandController &activeBand,
                    const LocalIdentity &identity)
        : m_bands(bands), m_settings(settings), m_activeBand(activeBand), m_identity(identity)
    {
    }

    Task<> ensure();
    bool isRunning() const { return m_creation.isRunning(); }

private:
    Task<> create();

    BandRepository &m_bands;
    SettingsRepository &m_settings;
    ActiveBandController &m_activeBand;
    const LocalIdentity &m_identity;
    SingleFlight<void> m_creation;
    std::optional<QString> m_created;
};
