/*
 * Takes a snapshot of a widget and shows it as a sibling in the same place, with its opacity
 * driven down by a clock animation. The snapshot depends on the original only during construction,
 * so that widget may be hidden or deleted right after.
 */
#include "shell/tour/cross_fade.h"

#include "shell/widgets/clock_animation.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace {

// The widget and its children as they look, without the window's background behind them.
QPixmap pictureOf(QWidget *widget)
{
    // The pixmap is sized in device pixels to stay sharp: 200 by 100 at a ratio of 1.5 makes 300
    // by 150.
    const qreal ratio = widget->devicePixelRatioF();
    QPixmap picture(widget->size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    widget->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

class FadingPicture final : public QWidget {
public:
    FadingPicture(QWidget *widget, Clock &clock, std::chrono::milliseconds duration)
        : QWidget(widget->parentWidget()), m_picture(pictureOf(widget)),
          m_animation(clock, duration, QEasingCurve::Linear, [this](qreal progress) { step(progress); })
    {
        setObjectName(QStringLiteral("coachMarkFadingPicture"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(widget->geometry());
        show();
        m_animation.start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setOpacity(m_opacity);
        painter.drawPixmap(rect(), m_picture);
    }

private:
    // Called from m_animation, which this widget owns; deleteLater() lets that callback return
    // before the animation is destroyed with the widget.
    void step(qreal progress)
    {
        m_opacity = 1 - progress;
        update();
        if (progress >= 1)
            deleteLater();
    }

    QPixmap m_picture;
    qreal m_opacity = 1;
    ClockAnimation m_animation;
};

} // namespace

QWidget *fadeOutPicture(QWidget *widget, Clock &clock, std::chrono::milliseconds duration)
{
    return new FadingPicture(widget, clock, duration);
}
