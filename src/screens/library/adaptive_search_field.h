#pragma once

#include "shell/widgets/clock_animation.h"

#include <QWidget>

class Clock;
class IconButton;
class QGraphicsOpacityEffect;
class QLineEdit;

// A search field that takes little room until it is used. Collapsed it is a 44-wide search button
// ("Search", "/") whose press focuses the field; it is expanded while always so, focused, or holding
// text, and then grows over 140 ms to its expanded width and shows the text field (13 px, a search
// icon in front, the hint), fading it in over 140 ms, with a "Clear search" button (Esc) while it
// holds text when asked for. Enter does nothing. "/", "?" stay text; the backquote still opens the menu.
class AdaptiveSearchField final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString hintText;
        int expandedWidth = 220;
        bool showClearButton = true;
        bool alwaysExpanded = false;
    };

    static constexpr int kCollapsedWidthPx = 44;
    static constexpr int kHeightPx = 44;
    static constexpr int kTextPx = 13;
    static constexpr std::chrono::milliseconds kChangeDuration{140};

    AdaptiveSearchField(Options options, Clock &clock, QWidget *parent = nullptr);

    // The text field; the caller reads and sets the text and the focus through it.
    QLineEdit *lineEdit() const { return m_edit; }
    // Focuses the text field, expanding the search.
    void focusField();
    bool isExpanded() const { return m_expanded; }
    void setExpandedWidth(int width);
    int targetWidth() const { return m_expanded ? m_options.expandedWidth : kCollapsedWidthPx; }
    IconButton *collapsedButton() const { return m_collapsedButton; }
    IconButton *clearButton() const { return m_clear; }

    QSize sizeHint() const override { return {m_shownWidth, kHeightPx}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void placeChildren();

    Options m_options;
    QWidget *m_expandedRow;
    QLineEdit *m_edit;
    IconButton *m_collapsedButton;
    IconButton *m_clear;
    QGraphicsOpacityEffect *m_fade;
    bool m_expanded = false;
    int m_shownWidth = kCollapsedWidthPx;
    int m_fromWidth = kCollapsedWidthPx;
    ClockAnimation m_grow;
    ClockAnimation m_fadeIn;
};
