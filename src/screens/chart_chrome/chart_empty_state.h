#pragma once

#include <QString>
#include <functional>
#include <optional>

class LibraryEmptyState;
class QWidget;
class RouteStack;
class Song;

// The edit action the panel offers, and its keys.
struct ChartEmptyStateEdit {
    std::function<void()> run;
    QString keys;
};

// The panel a page shows for a song without chart text: "No chart yet", or, for a song whose chart
// is a PDF on another member's device, how to share it. With an edit action it offers its keys to
// add a chart; without one (the stage) it only says so.
LibraryEmptyState *makeChartEmptyState(const Song &song, const RouteStack *routes, std::optional<ChartEmptyStateEdit> edit, QWidget *parent);
