#pragma once

#include "shell/widgets/lucide_glyph.h"

#include <QAbstractButton>
#include <QColor>
#include <optional>

// The size of an icon button, the size of its icon and the corner radius of its highlight.
struct IconButtonStyle {
    int size;
    int iconSize;
    qreal cornerRadius;
};

// The top-bar icon buttons: 44 x 44 with a 40 icon, no inner spacing, a highlight of radius 6
// (kTopNavHighlightShape).
inline constexpr qreal kTopNavHighlightRadius = 6;
inline constexpr IconButtonStyle kTopNavIconButtonStyle{44, 40, kTopNavHighlightRadius};

// A button that shows one line icon (or a view of its own) centred, in the text colour or a given
// colour, with a count badge when the count is at least 1. Hover, press and keyboard focus draw a
// faint rounded highlight. It takes the focus from Tab, never from a click.
class IconButton : public QAbstractButton {
    Q_OBJECT
public:
    IconButton(LucideGlyph glyph, IconButtonStyle style, QWidget *parent = nullptr);

    void setGlyph(LucideGlyph glyph);
    LucideGlyph glyph() const { return m_glyph; }
    // A view drawn instead of the glyph; the button owns it.
    void setIconView(QWidget *view);
    QWidget *iconView() const { return m_iconView; }
    void setIconColor(std::optional<QColor> color);
    QColor iconColor() const;
    void setBadgeCount(int count);
    int badgeCount() const { return m_badgeCount; }
    void setButtonStyle(IconButtonStyle style);
    const IconButtonStyle &buttonStyle() const { return m_style; }

    QSize sizeHint() const override { return {m_style.size, m_style.size}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeIconView();
    QRectF iconBox() const;

    LucideGlyph m_glyph;
    IconButtonStyle m_style;
    QWidget *m_iconView = nullptr;
    std::optional<QColor> m_iconColor;
    int m_badgeCount = 0;
};
