#pragma once

#include <functional>

class LibraryEmptyState;
class QWidget;
class RouteStack;
class Song;

// The panel a page shows for a song without chart text: "No chart yet", or, for a song whose chart
// is a PDF on another member's device, how to share it. With an edit action it offers E to add a
// chart; without one (the stage) it only says so.
LibraryEmptyState *makeChartEmptyState(const Song &song, const RouteStack *routes, std::function<void()> onEdit, QWidget *parent);
