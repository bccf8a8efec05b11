#pragma once

#include "common/async/task.h"
#include "data/repository/watched.h"
#include "records/band.h"

#include <QString>
#include <optional>
#include <vector>

// The bands of the library; never synced from here and never deleted from here.
class BandRepository {
public:
    virtual ~BandRepository() = default;

    // Live or soft-deleted.
    virtual Task<std::optional<Band>> getById(QString id) = 0;
    // The live bands, last updated first, then by name and id.
    virtual WatchedPtr<std::vector<Band>> watchAll() = 0;
    // A new random id unless one is given; an existing id fails.
    virtual Task<Band> create(QString name, QString bandCode, QString updatedBy, std::optional<QString> id = std::nullopt) = 0;
    // Throws StateError when the band no longer exists.
    virtual Task<Band> update(Band band) = 0;
    virtual Task<> restore(QString id, QString updatedBy) = 0;
};
