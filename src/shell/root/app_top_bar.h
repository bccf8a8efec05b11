#pragma once

#include <QWidget>
#include <optional>

class MessageBarHost;
class QHBoxLayout;
class QLabel;
class RouteStack;
class WindowDragArea;

// The 44-high bar at the top of a screen. Its leading area keeps the system's window buttons free
// (70 wide) and holds the leading control after them (56 more); any empty part of the bar drags
// the window, and a double click on it maximises or restores the window.
class AppTopBar : public QWidget {
    Q_OBJECT
public:
    struct Options {
        // Shown after the caption inset; the bar takes it.
        QWidget *leading = nullptr;
        // The room between the leading area and the title; none: the bar's own.
        std::optional<int> titleSpacing;
        // Without a leading control: a back button shows while the bar's route can be left.
        RouteStack *routes = nullptr;
        MessageBarHost *messages = nullptr;
    };

    static constexpr int kHeightPx = 44;
    static constexpr int kLeadingControlWidthPx = 56;

    explicit AppTopBar(const QString &title, QWidget *parent = nullptr);
    AppTopBar(const QString &title, Options options, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    // Room at the right for a screen's own buttons, before the window controls.
    QHBoxLayout *trailing() const { return m_trailing; }
    QWidget *leadingArea() const { return m_leadingArea; }

private:
    void showLeading(bool shown);

    WindowDragArea *m_dragArea;
    QWidget *m_leadingArea;
    QWidget *m_leading = nullptr;
    QLabel *m_title;
    QHBoxLayout *m_trailing;
};
