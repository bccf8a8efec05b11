#pragma once

#include <QString>
#include <memory>

class SongItem;
using SongItemPtr = std::shared_ptr<const SongItem>;

// A top-level item of a parsed chart: a Section or a MetaDirective. Items are immutable and
// shared between a chart and the charts derived from it.
class SongItem : public std::enable_shared_from_this<SongItem> {
public:
    virtual ~SongItem() = default;

    // A new item with every chord moved; an item that does not change returns itself.
    virtual SongItemPtr transpose(int semitones) const = 0;

    // Appends the item's chart text, every line ending in "\n".
    virtual void writeChordPro(QString &buffer) const = 0;
};
