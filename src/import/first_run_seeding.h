#pragma once

#include "common/async/task.h"
#include "records/band.h"

#include <QString>

// What the first-run seeding made: the tour band and how many setlist entries it seeded.
struct FirstRunBands {
    Band tourBand;
    int seededSongs = 0;
};

// The first-run tour library.
class FirstRunSeeding {
public:
    virtual ~FirstRunSeeding() = default;

    // Creates the local bands "My Band" and "StageQuire Tour", seeds the tour band and makes it
    // the active band, whole or not at all: a stop part way leaves no row of it.
    virtual Task<FirstRunBands> seedFirstRunBands(QString updatedBy) = 0;
    // Gives tour songs their shipped picture again; answers how many pictures were attached.
    virtual Task<int> backfillFirstRunTourArt() = 0;
};
