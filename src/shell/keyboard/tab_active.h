#pragma once

#include <QObject>

class QWidget;

// The flag that the tab shell sets on each tab's subtree: whether that tab is shown.
class TabActive final : public QObject {
    Q_OBJECT
public:
    // Sets the flag on the tab's root widget, creating it on first use.
    static void set(QWidget *tabRoot, bool active);
    // The nearest flag above the widget, or none.
    static TabActive *nearest(const QWidget *widget);
    // The nearest flag's value; true when there is none.
    static bool of(const QWidget *widget);

    bool active() const { return m_active; }

signals:
    void activeChanged(bool active);

private:
    explicit TabActive(QWidget *tabRoot);
    bool m_active = true;
};
