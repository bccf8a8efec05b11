#pragma once

#include <QString>

// Cuts the song out of a copied web page: drops the site's header up to where the chart
// starts, the footer from its first marker on, and counters and credits in between.
// Returns the input itself when nothing was removed or nothing would remain.
QString stripPageFurniture(const QString &text);
