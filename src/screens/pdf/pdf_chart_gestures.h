#pragma once

#include "screens/autoscroll/chart_gesture_layer.h"

class PdfChartView;
class PdfZoomController;

// The page's gestures over a PDF chart, where a pinch sets the zoom continuously, without steps.
// The zoom outlives the view.
ChartGestureLayer *addPdfChartGestures(PdfChartView *view, ChartGestureLayer::Options options, PdfZoomController &zoom);
