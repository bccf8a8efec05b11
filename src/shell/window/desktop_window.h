#pragma once

#include <QObject>
#include <QRectF>

// The application's one desktop window as the window placement and the top bars see it. Bounds
// are the normal (not maximised) client area in global logical pixels. The events come once a
// move or resize has settled, and when the maximised state changes; full screen is not reported.
class DesktopWindow : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QRectF bounds() const = 0;
    virtual void setBounds(const QRectF &bounds) = 0;
    virtual bool isMaximized() const = 0;
    virtual bool isFullScreen() const = 0;
    virtual void maximize() = 0;
    virtual void unmaximize() = 0;
    // Shows the window and asks the desktop to activate it, so that it takes the keys.
    virtual void show() = 0;

signals:
    void moved();
    void resized();
    void maximized();
    void unmaximized();
};
