#pragma once

#include "chart/chordpro/section.h"
#include "chart/chordpro/song_item.h"

#include <QList>
#include <QMap>

// A parsed chart. Immutable; transposing builds a new song that shares unchanged items.
class ChordProSong {
public:
    explicit ChordProSong(QList<SongItemPtr> items = {});
    // `textSize`: the size of the chart text the items come from, so that the written text and a
    // transposition can reserve what they need at once.
    ChordProSong(QList<SongItemPtr> items, qsizetype textSize);
    // `hasChords`: what hasChords() answers, known to the one who built the items.
    ChordProSong(QList<SongItemPtr> items, qsizetype textSize, bool hasChords);

    const QList<SongItemPtr> &items() const { return m_items; }
    // Some section holds a lyric line with a chord.
    bool hasChords() const { return m_hasChords; }

    // Directive values by name, recomputed on each call; the first value per name wins, and
    // "{meta: name value}" sets "name".
    QMap<QString, QString> metadata() const;

    // The items that are sections, in order.
    QList<std::shared_ptr<const Section>> sections() const;

    ChordProSong transpose(int semitones) const;

    // The chart text, every line ending in "\n".
    QString toChordPro() const;

private:
    QList<SongItemPtr> m_items;
    bool m_hasChords;
    qsizetype m_textSize;
};
