/*
 * Ties the gesture layer's scale to the zoom controller, overriding any scale options the caller
 * set; both callbacks hold the controller by reference.
 */
#include "screens/pdf/pdf_chart_gestures.h"

#include "screen_models/pdf/pdf_zoom_controller.h"
#include "screens/pdf/pdf_chart_view.h"

ChartGestureLayer *addPdfChartGestures(PdfChartView *view, ChartGestureLayer::Options options, PdfZoomController &zoom)
{
    options.currentScale = [&zoom] { return zoom.zoom(); };
    options.onScale = [&zoom](double scale) { zoom.setScale(scale); };
    options.scaleStep.reset();
    return new ChartGestureLayer(view, std::move(options));
}
