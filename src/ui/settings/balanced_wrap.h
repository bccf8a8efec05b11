#pragma once

#include <QLayout>
#include <QList>

// Lays its items out in lines like a wrap, with the lines' item counts balanced against each
// other (balancedRunCounts), each item at its line's top and never wider than the width.
class BalancedWrap final : public QLayout {
public:
    BalancedWrap(int spacing, int lineSpacing, QWidget *parent = nullptr);
    ~BalancedWrap() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false).height(); }
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items within the rectangle when `apply` is set; answers the size they take.
    QSize arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_spacing;
    int m_lineSpacing;
};
