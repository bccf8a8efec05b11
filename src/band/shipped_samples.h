#pragma once

#include "band_rules/local_band_merge.h"

class AssetBundle;

// The shipped sample charts as their songs are made from them.
ShippedSamples shippedSampleCharts(AssetBundle &assets);
