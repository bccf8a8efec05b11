#pragma once

#include "common/clock.h"
#include "shell/keyboard/message_bar_host.h"

#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>

class PageStack;
class QAbstractButton;
class QFrame;
class QWidget;

// One transient message bar at a time, floating at the bottom of the page it was shown on.
// A new message replaces the one showing; each hides itself after its duration, except a bar with
// an action, which stays until its action is used, it is dismissed ("Dismiss"), hidden or replaced.
class ShellMessageBar final : public MessageBarHost {
public:
    static constexpr std::chrono::milliseconds kDefaultDuration{4000};

    // Messages shown without a page go on the navigator's top page.
    ShellMessageBar(Clock &clock, const PageStack &pages) : m_clock(clock), m_pages(pages) {}
    ~ShellMessageBar() override;

    // `onClosed` runs once when this bar goes, whether it timed out, was replaced or hidden.
    void show(QWidget *page, const QString &text, std::chrono::milliseconds duration, std::function<void()> onClosed = {});
    void showMessage(const QString &message, std::function<void()> onClosed);
    void showMessage(const QString &message) override { showMessage(message, {}); }
    void showWithAction(const QString &message, MessageBarAction action, std::function<void()> onClosed) override;
    void hideCurrent() override;

    // The text showing, or empty.
    QString currentText() const;
    // The showing bar's action and dismiss buttons, or none.
    QAbstractButton *actionButton() const;
    QAbstractButton *dismissButton() const;

private:
    QFrame *build(QWidget *page, const QString &text, std::function<void()> onClosed);
    void place();

    Clock &m_clock;
    const PageStack &m_pages;
    QPointer<QFrame> m_bar;
    TimerHandle m_timer;
    std::function<void()> m_onClosed;
};
