#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;

// The 44-high bar at the top of a screen, below the system's own window title bar.
class AppTopBar : public QWidget {
    Q_OBJECT
public:
    explicit AppTopBar(const QString &title, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    // Room at the right for a screen's own buttons.
    QHBoxLayout *trailing() const { return m_trailing; }

private:
    QLabel *m_title;
    QHBoxLayout *m_trailing;
};
