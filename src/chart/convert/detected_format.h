#pragma once

// What kind of text reached an import; the order is the one code switches on.
enum class DetectedFormat {
    chordPro,
    onSong,
    genius,
    ultimateGuitar,
    spotifyLink,
    youtubeLink,
    youtubePlaylist,
    plainText,
    empty,
};

// How many kinds there are: `empty` stays the last.
inline constexpr int kDetectedFormatCount = int(DetectedFormat::empty) + 1;
