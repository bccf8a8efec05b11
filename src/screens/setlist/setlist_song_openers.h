#pragma once

class QWidget;
class SetlistPlayContext;
class Song;

// Where the songs of a set open: the chart view and the stage, each with the song to show first
// and the set being played (whose entry overrides they apply and write back through its callback).
class SetlistSongOpeners {
public:
    virtual ~SetlistSongOpeners() = default;
    virtual void openChartView(QWidget *context, const Song &song, const SetlistPlayContext &playContext) = 0;
    virtual void openStage(QWidget *context, const Song &song, const SetlistPlayContext &playContext) = 0;
};
