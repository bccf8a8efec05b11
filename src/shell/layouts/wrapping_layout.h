#pragma once

#include <QLayout>
#include <QList>

// A layout whose items run in lines within its width, its height following the width: it keeps
// the items and answers for Qt; the subclass decides which items share a line and where they sit.
class WrappingLayout : public QLayout {
public:
    ~WrappingLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false).height(); }
    void setGeometry(const QRect &rect) override;

protected:
    WrappingLayout(int spacing, int lineSpacing, QWidget *parent);

    // Places the items within the rectangle when `apply` is set; answers the size they take.
    virtual QSize arrange(const QRect &rect, bool apply) const = 0;

    const QList<QLayoutItem *> &items() const { return m_items; }
    int itemSpacing() const { return m_spacing; }
    int lineSpacing() const { return m_lineSpacing; }

private:
    QList<QLayoutItem *> m_items;
    int m_spacing;
    int m_lineSpacing;
};
