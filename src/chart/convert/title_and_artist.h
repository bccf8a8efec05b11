#pragma once

#include <QString>

struct TitleAndArtist {
    QString title;
    QString artist;
};

// A name that joins title and artist with " - ", as exported chart files are named: the last
// " - " splits them ("Night Drive - The Lanterns"; "A - B - C" gives "A - B" and "C"), "Intro -"
// names only a title, and a name without the separator (or with it first) is all title. Neither
// part is trimmed.
TitleAndArtist titleAndArtistFromName(const QString &name);
