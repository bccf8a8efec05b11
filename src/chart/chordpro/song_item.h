#pragma once

#include <QString>
#include <memory>

class ChartTextWriter;
class ChartTransposition;
class SongItem;
using SongItemPtr = std::shared_ptr<const SongItem>;

// A top-level item of a parsed chart: a Section or a MetaDirective. Items are immutable and
// shared between a chart and the charts derived from it.
class SongItem {
public:
    virtual ~SongItem() = default;

    // A new item with every chord moved, or null when the item does not change (it is then
    // shared as it is).
    virtual SongItemPtr transpose(ChartTransposition &transposition) const = 0;

    // Appends the item's chart text, every line ending in "\n".
    virtual void writeChordPro(ChartTextWriter &out) const = 0;
};
