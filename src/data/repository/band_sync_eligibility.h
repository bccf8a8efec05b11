#pragma once

#include "records/band.h"

// A band lives on the server exactly when its code is not the local-only "LOCAL1".
inline bool isServerBacked(const Band &band)
{
    return band.bandCode() != QLatin1String("LOCAL1");
}
