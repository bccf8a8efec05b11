#pragma once

#include "screen_models/editor/chord_pro_reference_links.h"
#include "screen_models/editor/completion_entry.h"
#include "screen_models/editor/intellisense_placement.h"
#include "shell/theme/app_theme.h"

#include <QFrame>
#include <functional>
#include <vector>

class QLabel;
class QScrollArea;
class QVBoxLayout;

// The suggestion list: the entries in fixed 20-high rows (the label, and a directive's alias in
// small muted text at its right), at most eight visible, then the footer. Pointing at a row
// highlights it; clicking it inserts it.
class SuggestionList final : public QFrame {
    Q_OBJECT
public:
    static constexpr int kWidthPx = 196;
    static constexpr int kRowHeightPx = 20;
    static constexpr int kVisibleRows = 8;
    static constexpr int kFooterHeightPx = 17;
    static constexpr int kBorderPx = 2;

    static QSize sizeFor(std::size_t count);

    SuggestionList(AppTheme theme, QWidget *parent = nullptr);

    std::function<void(int index)> onPointed;
    std::function<void(int index)> onClicked;

    void setEntries(const CompletionEntries &entries, int highlighted);
    // Scrolls the highlighted row into view.
    void revealHighlighted();
    int scrollOffset() const;

private:
    QWidget *buildRow(const CompletionEntry &entry, int index);
    void paintHighlight();

    AppTheme m_theme;
    QScrollArea *m_scroll;
    QWidget *m_rows;
    QVBoxLayout *m_rowLayout;
    QStringList m_labels;
    std::vector<QWidget *> m_rowWidgets;
    int m_highlighted = 0;
};

// The help box: what the subject is, and a link to the ChordPro reference page about it.
class CompletionHelpBox final : public QFrame {
    Q_OBJECT
public:
    static constexpr int kWidthPx = 250;

    CompletionHelpBox(AppTheme theme, ChordProReferenceLinks links, QWidget *parent = nullptr);

    std::function<void(const QUrl &)> onOpenLink;

    void setSubject(const CompletionEntry &entry, bool alone);

private:
    AppTheme m_theme;
    ChordProReferenceLinks m_links;
    QLabel *m_heading;
    QLabel *m_lines;
    QLabel *m_footer;
    QLabel *m_link;
    QUrl m_linkUrl;
};
