#pragma once

#include "common/async/task.h"
#include "db/band.h"

#include <QString>

// What the first-run seeding made: the tour band and how many songs it holds.
struct FirstRunBands {
    Band tourBand;
    int songCount = 0;
};

// The first-run tour library, filled in by the sample-song seeding.
class FirstRunSeeding {
public:
    virtual ~FirstRunSeeding() = default;

    // Creates the local bands "My Band" and "StageQuire Tour" and seeds the tour band.
    virtual Task<FirstRunBands> seedFirstRunBands(QString creatorUid) = 0;
    // Attaches the tour artwork to tour songs that miss it; answers how many songs changed.
    virtual Task<int> backfillFirstRunTourArt() = 0;
};
