#pragma once

#include "common/clock.h"
#include "common/observable/subscription.h"
#include "data/repository/song_file_ref.h"
#include "screen_models/pdf/pdf_chart_renderer.h"
#include "screen_models/pdf/pdf_view_metrics.h"
#include "shell/theme/app_theme.h"

#include <QAbstractScrollArea>
#include <QMarginsF>
#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

class AppKeyFilter;
class PdfPageCache;
class PdfZoomController;

// What a page shows in its PDF chart view; the view reopens the document when the file or its
// chart reference changes.
struct PdfChartViewArguments {
    QString file;
    std::optional<PdfChartRef> chartRef; // only to notice a replaced file
    PdfZoomController *zoom = nullptr;
    QMarginsF margins;                   // the chart view's 16/16/16/88, the stage's 20/8/20/108
    std::optional<QColor> background;    // the stage's palette; else the theme's surface
};

// The pages of a PDF chart in a vertical list, each rendered at the view's width times the zoom.
// Its vertical scroll bar is the page's shared scroll position; above zoom 1 the horizontal bar
// scrolls the widened pages. Ctrl with the wheel zooms by 0.25 and then nothing scrolls. A zoom is
// shown scaled at once and rendered sharp 180 ms after it settles. A page stays white until its
// image arrives; an image not rendered at the shown size is drawn filtered.
class PdfChartView final : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kRerenderDelay{180};
    static constexpr double kWheelZoomStep = 0.25;

    struct Services {
        const PdfChartRendererOpener &opener;
        Clock &clock;
        AppKeyFilter *keys = nullptr; // tells the Ctrl key's state; none in views outside the app frame
    };

    PdfChartView(Services services, AppTheme theme, PdfChartViewArguments arguments, QWidget *parent = nullptr);
    ~PdfChartView() override;

    void setArguments(PdfChartViewArguments arguments);
    void setTheme(AppTheme theme);

    std::optional<QString> errorText() const { return m_errorText; }
    bool isOpen() const { return m_cache != nullptr; }
    double displayedZoom() const { return m_displayedZoom; }
    double renderedZoom() const { return m_renderedZoom; }
    bool isCtrlHeld() const { return m_ctrlHeld; }
    PdfViewMetrics metrics() const;
    // The page's rectangle in viewport coordinates.
    QRectF pageRect(int index) const;
    // Pages drawn without filtering in the last paint.
    const std::vector<int> &sharpPages() const { return m_sharpPages; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    static Task<> openDocument(QPointer<PdfChartView> view, quint64 ticket, const PdfChartRendererOpener &opener, QString file);
    void open();
    void closeDocument();
    void showOpened(std::shared_ptr<PdfChartRenderer> renderer);
    void showError(const QString &text);
    void listenToZoom(PdfZoomController *zoom);
    void onZoomChanged();
    void reanchor(double ratio);
    void trackCtrl(bool held);
    void relayout();
    QColor background() const;
    void paintPages(QPainter &painter, const QRect &area);

    Services m_services;
    AppTheme m_theme;
    PdfChartViewArguments m_arguments;
    std::shared_ptr<PdfChartRenderer> m_renderer;
    std::unique_ptr<PdfPageCache> m_cache;
    std::optional<QString> m_errorText;
    quint64 m_openTicket = 0;
    double m_displayedZoom = 1;
    double m_renderedZoom = 1;
    TimerHandle m_rerender;
    bool m_ctrlHeld = false;
    std::vector<double> m_pageTops; // content y of each page
    double m_contentHeight = 0;
    std::vector<int> m_sharpPages;
    Subscription m_zoomListening;
    Subscription m_pagesListening;
    Subscription m_keyListening;
};
