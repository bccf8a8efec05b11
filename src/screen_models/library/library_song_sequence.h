#pragma once

#include <QString>
#include <vector>

// The song ids of the library list a chart was opened from, in the order the list showed them
// (filtered and sorted), and the position of the song being shown; the chart view steps through
// it outside a set.
struct LibrarySongSequence {
    std::vector<QString> songIds;
    int index = 0;

    // The same songs at another position.
    LibrarySongSequence atIndex(int i) const { return {songIds, i}; }
};
