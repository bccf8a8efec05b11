#pragma once

#include <QUrl>

// The public ChordPro reference pages that the chart help links to; configuration, https only.
struct ChordProReferenceLinks {
    QUrl chords;
    QUrl directives;

    static ChordProReferenceLinks standard()
    {
        return {QUrl(QStringLiteral("https://www.chordpro.org/chordpro/chordpro-chords/")),
                QUrl(QStringLiteral("https://www.chordpro.org/chordpro/chordpro-directives/"))};
    }
};
