/*
 * Lets the user set a whole number by mouse and shows it next to the slider. A press or drag is
 * turned into a step's value and passed to the owner's callback; the thumb and the number move
 * when the owner answers with setState. That call clamps the value and passes it to the track
 * view, the label and the focus ring. The row also rebuilds its lines when the window crosses the
 * width limit.
 */
#include "screens/settings/setting_slider_row.h"

#include "common/async/fire_and_forget.h"
#include "screen_models/settings/setting_slider_track.h"
#include "screens/settings/setting_label_block.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/focus_ring.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr qreal kTrackHeightPx = 2;
constexpr qreal kTickRadiusPx = 1.5;
constexpr qreal kActiveTickOpacity = 0.8;
constexpr qreal kThumbRadiusPx = 6;
constexpr qreal kOverlayRadiusPx = 12;
constexpr qreal kOverlayOpacity = 0.12;
constexpr double kValuePx = 12.5;
constexpr int kValueMinWidthPx = 22;
constexpr int kSliderLabelGapPx = 12;
constexpr int kValueGapPx = 6;
constexpr int kLineGapPx = 4;
constexpr qreal kRingRadiusPx = 8;
const QMargins kRingPadding(8, 4, 8, 4);

// The slider itself: a thin track with a tick per step and a round thumb; a press or drag moves
// the thumb to the nearest step and reports it.
class SettingSliderTrackView final : public QWidget {
public:
    SettingSliderTrackView(SettingSliderTrack track, std::function<void(int)> onChanged, QWidget *parent)
        : QWidget(parent), m_track(track), m_onChanged(std::move(onChanged)), m_value(track.min)
    {
        setObjectName(QStringLiteral("settingSlider"));
        setFocusPolicy(Qt::NoFocus);
        setFixedHeight(SettingSliderRow::kSliderHeightPx);
        setCursor(Qt::PointingHandCursor);
    }

    void setValue(int value)
    {
        // Clamped here as well, so painting never gets a value outside the track whatever the
        // caller passes.
        m_value = m_track.clamped(value);
        update();
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        m_dragging = true;
        // A press already reports, so a click without any movement sets a value.
        report(event->position().x());
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (m_dragging)
            report(event->position().x());
    }
    void mouseReleaseEvent(QMouseEvent *) override
    {
        m_dragging = false;
        // The halo depends on m_dragging, and the pointer may have left the slider during the
        // drag, so a repaint is needed to remove it.
        update();
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette &colors = palette();
        const QColor primary = colors.color(QPalette::Highlight);
        const double middle = height() / 2.0;
        // The thumb and both ends come from the same xOf mapping, which keeps the coloured part,
        // the rest of the line and the ticks aligned.
        const double thumbX = m_track.xOf(m_value, width());
        const double left = m_track.xOf(m_track.min, width());
        const double right = m_track.xOf(m_track.max, width());
        painter.fillRect(QRectF(left, middle - kTrackHeightPx / 2, thumbX - left, kTrackHeightPx), primary);
        painter.fillRect(QRectF(thumbX, middle - kTrackHeightPx / 2, right - thumbX, kTrackHeightPx), colors.color(QPalette::Mid));
        QColor activeTick = colors.color(QPalette::HighlightedText);
        activeTick.setAlphaF(kActiveTickOpacity);
        // At least one step, so the division below is never by zero. Four divisions draw five
        // ticks, at 0, 1/4, 1/2, 3/4 and the full length.
        const int steps = std::max(1, m_track.divisions);
        painter.setPen(Qt::NoPen);
        for (int step = 0; step <= steps; ++step) {
            const double x = left + (right - left) * step / steps;
            // Ticks up to and including the thumb lie on the highlighted part of the line and need
            // the colour that contrasts with it.
            painter.setBrush(x <= thumbX ? activeTick : colors.color(QPalette::Dark));
            painter.drawEllipse(QPointF(x, middle), kTickRadiusPx, kTickRadiusPx);
        }
        if (m_dragging || underMouse()) {
            QColor overlay = primary;
            overlay.setAlphaF(kOverlayOpacity);
            painter.setBrush(overlay);
            // The halo's radius of 12 just fits the slider's height of 24.
            painter.drawEllipse(QPointF(thumbX, middle), kOverlayRadiusPx, kOverlayRadiusPx);
        }
        painter.setBrush(primary);
        painter.drawEllipse(QPointF(thumbX, middle), kThumbRadiusPx, kThumbRadiusPx);
    }

    // The halo also depends on underMouse(), so entering and leaving each need a repaint.
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }

private:
    // Turns an x position into a value and reports it if it differs from the one shown. m_value is
    // not changed here: it changes when the owner calls setValue, so movement within the current
    // step stays silent, while a value the owner did not adopt is reported again on the next move.
    void report(double x)
    {
        const int value = m_track.valueAt(x, width());
        if (value == m_value || !m_onChanged)
            return;
        // The callback runs inside a Qt mouse event, which an exception must not leave.
        try {
            m_onChanged(value);
        } catch (...) {
            reportUnhandledError(QStringLiteral("settings slider"), std::current_exception());
        }
    }

    SettingSliderTrack m_track;
    std::function<void(int)> m_onChanged;
    int m_value;
    bool m_dragging = false;
};

} // namespace

SettingSliderRow::SettingSliderRow(Options options, Clock &clock, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_value(m_options.min)
{
    auto *content = new QWidget;
    m_ring = new FocusRing(content, kRingRadiusPx, kRingPadding, clock, this);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(m_ring);

    m_labelBlock = settingLabelBlock(m_options.label, m_options.description, content);
    // The track gets the halo's radius as its last value, the same 12 pixels the painting uses
    // around the thumb.
    auto *slider = new SettingSliderTrackView(SettingSliderTrack{m_options.min, m_options.max, m_options.divisions, kOverlayRadiusPx},
                                              m_options.onChanged, content);
    m_slider = slider;
    ShortcutTooltip::attach(m_slider, m_options.tooltip, m_options.keysLabel);
    m_valueLabel = new QLabel(content);
    m_valueLabel->setObjectName(QStringLiteral("settingSliderValue"));
    QFont valueFont = settingsFont(*m_valueLabel, kValuePx, QFont::DemiBold);
    m_valueLabel->setFont(valueFont);
    m_valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QFontMetrics metrics(valueFont);
    // A width fixed for the wider of the two end values, and at least 22 pixels, keeps the slider
    // from shifting when the number gains a digit, as from 9 to 10.
    m_valueLabel->setFixedWidth(std::max({kValueMinWidthPx, metrics.horizontalAdvance(QString::number(m_options.min)),
                                          metrics.horizontalAdvance(QString::number(m_options.max))}));
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(kLineGapPx);
    // arrange needs the column and all three widgets, and setState needs the ring too, so both
    // come after everything is built.
    arrange();
    setState(m_options.min, false);
}

void SettingSliderRow::setState(int value, bool focused)
{
    // std::clamp requires min not to exceed max, so the options must be given in that order.
    m_value = std::clamp(value, m_options.min, m_options.max);
    // The cast is valid because the constructor puts nothing but a SettingSliderTrackView into
    // m_slider.
    static_cast<SettingSliderTrackView *>(m_slider)->setValue(m_value);
    m_valueLabel->setText(QString::number(m_value));
    m_ring->setFocused(focused);
}

bool SettingSliderRow::isFocused() const
{
    return m_ring->isFocused();
}

void SettingSliderRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void SettingSliderRow::arrange()
{
    const bool sideBySide = window()->width() >= kSideBySideMinWindowWidthPx;
    // m_sideBySide is empty before the first call and then equals neither true nor false, so the
    // first call always builds the lines. Later calls return here unless the limit was crossed,
    // which keeps ordinary resizes cheap.
    if (m_sideBySide == sideBySide)
        return;
    m_sideBySide = sideBySide;
    while (QLayoutItem *item = m_column->takeAt(0))
        delete item; // the lines only: the widgets stay with the content
    auto *line = new QHBoxLayout;
    line->setSpacing(0);
    if (sideBySide) {
        m_slider->setFixedWidth(kSliderWidthPx);
        line->addWidget(m_labelBlock, 1);
        line->addSpacing(kSliderLabelGapPx);
        line->addWidget(m_slider);
    } else {
        // Undoes setFixedWidth, which had set both the minimum and the maximum; otherwise the
        // slider would stay 160 wide on its own line.
        m_slider->setMinimumWidth(0);
        m_slider->setMaximumWidth(QWIDGETSIZE_MAX);
        m_column->addWidget(m_labelBlock);
        line->addWidget(m_slider, 1);
    }
    line->addSpacing(kValueGapPx);
    line->addWidget(m_valueLabel);
    m_column->addLayout(line);
}
