#pragma once

#include "records/song_summary.h"
#include "screen_models/chart_view/chart_view_commands.h"
#include "screen_models/chart_view/chart_view_settings.h"

#include <QString>
#include <optional>
#include <vector>

// What the chart page's top bar is made from.
struct ChartTopBarInputs {
    int windowWidth = 0;
    QString title;
    QString artist;
    bool textChart = true;
    bool hasChords = false;
    ChartDisplaySwitches switches;
    int orphans = 0;
    bool canEdit = false;
    bool hasPlayers = false; // the page can play reference media
    std::optional<SongSummary> song;
    bool hasLocalAudio = false;
    ChartActionKeys keys;
};

// One display toggle: the action it runs, shown lit while its switch is on.
struct ChartTopBarToggle {
    ChartAction action = ChartAction::toggleChords;
    QString name; // object name
    bool active = false;
    QString tooltip;
    QString keys;
    int badge = 0;
    bool operator==(const ChartTopBarToggle &) const = default;
};

// The bar's buttons in order: the toggles, the players' buttons for a song, Perform (always), Edit.
struct ChartTopBarButtons {
    std::vector<ChartTopBarToggle> toggles;
    std::optional<SongSummary> referenceSong;
    bool hasLocalAudio = false;
    bool edit = false;
    QString performKeys;
    QString editKeys;
    // Equal buttons are not made again; the players' song counts by every field they read.
    bool operator==(const ChartTopBarButtons &other) const;
};

struct ChartTopBar {
    QString title;
    QString artist; // empty below the artist width
    ChartTopBarButtons buttons;
};

// Title and artist on one line each; from 480 px the artist, the chords toggle (a text chart with
// chords) and Edit (for someone who may edit); from 560 the players' buttons; from 700 the comments
// and notes toggles (the notes' badge counts the unanchored ones); from 900 the chord help toggle.
// A PDF chart shows no toggles.
ChartTopBar chartTopBar(const ChartTopBarInputs &inputs);
