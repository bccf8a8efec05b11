#pragma once

#include "layout/layout_check.h"

// What the application's screens lay over one another on purpose, and the labels that cut
// their text on purpose, each with its reason; and what must stay apart anyway.
extern const LayoutRules kApplicationLayoutRules;
