#pragma once

#include <QUrl>

// Where the song editor looks a song up in the browser: the hosts of a web search and of a video
// search, and the ChordPro guide. Build configuration; every address is https.
struct WebLookupEndpoints {
    QUrl webSearchHost;
    QUrl videoSearchHost;
    QUrl chordProGuide;

    static WebLookupEndpoints compiled();
};
