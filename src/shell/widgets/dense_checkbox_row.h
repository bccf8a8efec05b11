#pragma once

#include <QMargins>
#include <QWidget>
#include <functional>

class Clock;
class FocusRing;
class QCheckBox;

// A compact checkbox followed by its label view, in a frame that shows the focus border while the
// checkbox has keyboard focus. It does not change its own value: a change of the checkbox, or a
// click anywhere on the row, moves focus to the checkbox and asks the owner for the new value
// (the row passes the opposite of the current one); the owner answers with setValue. Disabled,
// it ignores clicks.
class DenseCheckboxRow final : public QWidget {
    Q_OBJECT
public:
    struct Config {
        bool value = false;
        std::function<void(bool)> onChanged;
        QString tooltip; // with it the whole row carries a shortcut tooltip
        QString tooltipKeys;
        QWidget *child = nullptr; // the label view; the row takes it
        bool enabled = true;
        QMargins insets;
    };

    DenseCheckboxRow(Config config, Clock &clock, QWidget *parent = nullptr);

    bool value() const { return m_value; }
    void setValue(bool value);
    QCheckBox *checkBox() const { return m_box; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void toggle(bool next);

    bool m_value;
    std::function<void(bool)> m_onChanged;
    QCheckBox *m_box;
    FocusRing *m_ring;
};
