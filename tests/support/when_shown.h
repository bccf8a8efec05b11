#pragma once

#include "support/watched_step.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

// Acts on a menu, dialog or popup that waits in an event loop of its own while it is open (its
// exec()), which holds the test's own code until it closes. Made before the click or key that
// opens the window, it looks for the window on each pass of whichever event loop runs, the
// window's own included, and acts on it once it is shown: never before, however late it opens.
class WhenShown {
public:
    using Find = std::function<QWidget *()>;
    using Act = std::function<void(QWidget &shown)>;

    WhenShown(const std::string &what, Find find, Act act)
        : m_step("watching for " + what + " to open, to act on it"), m_find(std::move(find)), m_act(std::move(act))
    {
        // A short pause between looks: the loop sleeps between events instead of spinning.
        m_look.setInterval(kLookEveryMs);
        QObject::connect(&m_look, &QTimer::timeout, &m_look, [this] { look(); });
        m_look.start();
    }
    WhenShown(const WhenShown &) = delete;
    WhenShown &operator=(const WhenShown &) = delete;

    // Whether the window was seen open and acted on.
    bool acted() const { return m_acted; }

private:
    static constexpr int kLookEveryMs = 10;

    void look()
    {
        const QPointer<QWidget> shown = m_find();
        if (shown.isNull() || !shown->isVisible())
            return;
        m_look.stop();
        m_acted = true;
        m_act(*shown);
    }

    WatchedStep m_step;
    Find m_find;
    Act m_act;
    QTimer m_look;
    bool m_acted = false;
};
