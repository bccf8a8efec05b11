#pragma once

#include "screen_models/notes/note_card_layout.h"

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

struct AppTheme;

// One note's card, in the margin, in a pin's pop-over and in the note blocks: on a band note the
// group icon and the author, then the body (plain text), which scrolls beyond max(5 × label
// size, 92) with an always-visible thumb and a fade along the bottom. A primary or secondary
// click calls onTap; without it the card does not react. The tail, when shown, stands 6 outside
// the card, 8 below its top, pointing at the lyrics or the pin.
class NoteCardBody final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kCornerRadiusPx = 6;
    static constexpr double kTailWidthPx = 6;
    static constexpr double kTailHeightPx = 10;
    static constexpr double kTailTopPx = 8;
    static constexpr double kShadowPx = 3;
    static constexpr double kThumbWidthPx = 3;
    static constexpr double kFadePx = 10;
    static constexpr float kHeaderOpacity = 0.7f;

    struct Args {
        QString body;
        std::function<void()> onTap;
        bool elevated = false;
        bool showTail = false;
        bool tailOnRight = false;
        bool isBandNote = false;
        std::optional<QString> authorLabel;
        double noteLabelSize = 12;
        std::optional<double> cardMaxWidth;
    };

    NoteCardBody(Args args, const AppTheme &theme, QWidget *parent = nullptr);

    const NoteCardLayout &cardLayout() const { return m_layout; }
    const QString &body() const { return m_args.body; }
    // The card itself within the widget, which also holds the tail and the shadow.
    QRectF cardRect() const;
    // From the widget's left edge to the card's.
    double cardLeftInset() const;
    double bodyOffset() const { return m_offset; }

    void setOnHover(std::function<void(bool)> onHover) { m_onHover = std::move(onHover); }
    void setOnScrollStart(std::function<void()> onScrollStart) { m_onScrollStart = std::move(onScrollStart); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QMarginsF insets() const;
    void paintTail(QPainter &painter, const QRectF &card) const;
    void paintBody(QPainter &painter, const QRectF &card) const;

    Args m_args;
    NoteTextStyles m_styles;
    NoteCardLayout m_layout;
    QColor m_cardColor;
    QColor m_textColor;
    double m_offset = 0;
    bool m_pressed = false;
    std::function<void(bool)> m_onHover;
    std::function<void()> m_onScrollStart;
};
