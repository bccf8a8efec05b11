#pragma once

#include <QLayout>
#include <QList>

// Lays its items out left to right and wraps them onto further lines when the width runs out,
// each line's items centred vertically; the lines start at the left edge, or end at the right.
class FlowRowLayout final : public QLayout {
public:
    FlowRowLayout(int spacing, int lineSpacing, QWidget *parent = nullptr);
    ~FlowRowLayout() override;

    // Qt::AlignLeft (the default) or Qt::AlignRight.
    void setLineAlignment(Qt::Alignment alignment) { m_lineAlignment = alignment; }

    void addItem(QLayoutItem *item) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items within the rectangle when `apply` is set; answers the height they take.
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_spacing;
    int m_lineSpacing;
    Qt::Alignment m_lineAlignment = Qt::AlignLeft;
};
