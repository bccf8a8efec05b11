#pragma once

#include <QAbstractButton>
#include <functional>

class QVariantAnimation;

// A selectable pill: the label at 12 px, semi-bold in the on-primary colour on a primary fill
// when selected, else at normal weight in the muted colour inside an outline-variant border.
// It takes focus (then a 1.6-wide border: primary, or on-primary when selected); a click or
// Space / Enter while focused calls the callback. The pill never changes its own selection.
// Its tooltip, the label and the suffix, shows after 600 ms; a change of selection fades over 200 ms.
class ChoicePill final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr double kLabelPx = 12;
    static constexpr int kPaddingXPx = 10;
    static constexpr int kPaddingYPx = 4;
    static constexpr double kFocusBorderPx = 1.6;
    static constexpr int kTooltipWaitMs = 600;
    static constexpr int kChangeMs = 200;

    ChoicePill(const QString &label, bool selected, std::function<void()> onSelected, const QString &tooltipSuffix = {},
               QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QFont labelFont() const;

    bool m_selected;
    std::function<void()> m_onSelected;
    QVariantAnimation *m_change; // 0 unselected .. 1 selected
};
