#pragma once

#include <QImage>
#include <QWidget>
#include <vector>

// The rendered pages of a preview in one column on the surface colour, laid out by
// PreviewPagesLayout; it is as high as its pages need, for a scroll area to hold.
class PreviewPagesView final : public QWidget {
    Q_OBJECT
public:
    explicit PreviewPagesView(QWidget *parent = nullptr);

    void setPages(std::vector<QImage> pages);
    // Where each page is drawn, in this widget's coordinates.
    std::vector<QRect> pageRects() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<QSize> pageSizes() const;

    std::vector<QImage> m_pages;
};
