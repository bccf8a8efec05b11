#pragma once

#include <QString>

// Addresses an embedded player's web view reports: an empty one, "about:" and "data:" are not
// navigation away from the player page.
bool isNonNavigationUrl(const QString &address);
// The address is on the host of Spotify's web player (where a sign-in lands).
bool isSpotifyWebPlayerLanding(const QString &address);
// Spotify's sign-in page, which goes on to the web player's home once signed in.
QString spotifyLoginUrl();
