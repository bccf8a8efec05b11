#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class Clock;
class FocusRing;
class QVBoxLayout;
class QLabel;

// A settings row that sets a whole number on a slider: the label block, the slider and the value
// beside it; from a window 520 wide the three side by side (the slider 160 wide), narrower the
// slider and value on a line below the label block. The slider never takes the keyboard focus:
// the dialog's keys drive the row. A click or drag reports the nearest step's value.
class SettingSliderRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSideBySideMinWindowWidthPx = 520;
    static constexpr int kSliderWidthPx = 160;
    static constexpr int kSliderHeightPx = 24;

    struct Options {
        QString label;
        std::optional<QString> description;
        int min = 0;
        int max = 0;
        int divisions = 1;
        std::function<void(int)> onChanged;
        QString tooltip;
        QString keysLabel;
    };

    SettingSliderRow(Options options, Clock &clock, QWidget *parent = nullptr);

    void setState(int value, bool focused);
    int value() const { return m_value; }
    bool isFocused() const;
    QWidget *slider() const { return m_slider; }
    QLabel *valueLabel() const { return m_valueLabel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();

    Options m_options;
    int m_value;
    FocusRing *m_ring;
    QWidget *m_labelBlock;
    QWidget *m_slider;
    QLabel *m_valueLabel;
    QVBoxLayout *m_column;
    std::optional<bool> m_sideBySide;
};
