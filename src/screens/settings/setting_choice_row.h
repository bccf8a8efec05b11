#pragma once

#include "screen_models/settings/choice_row_strip.h"
#include "shell/widgets/clock_animation.h"

#include <QFont>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class ChoicePill;
class Clock;
class FocusRing;
class QLayout;
class QScrollArea;
class QVBoxLayout;

// A settings row of choices: its label block and one pill per option, or the views it is given
// instead. The pill of the highlighted option wears a focus ring while the row has the focus.
// In a window at least `wideMinWidth` wide, more than five pills go in lines below the label
// block and five or fewer beside it at the right; narrower, below it, wrapped while they fit one
// line and else one horizontally scrolling strip, which wraps again only once the strip leaves
// at least 4 pixels free. Pills per line are read after each layout and reported when they change.
class SettingChoiceRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMostOptionsBeside = 5;

    struct Options {
        QString label;
        std::optional<QString> description;
        QStringList options;
        std::function<void(int index)> onSelected;
        std::vector<QWidget *> children; // shown instead of pills; the row takes them
        int wideMinWidth = 520;
        std::vector<QFont> optionFonts;  // one per option; none: the pills' own
        std::function<void(const std::vector<int> &counts)> onLineCounts;
    };
    struct State {
        int selectedIndex = -1;
        std::optional<int> highlightedIndex;
        bool focused = false;
        bool reportLines = false; // report pills per line to onLineCounts
        int focusToken = 0;       // a change reports the lines again
    };
    enum class Form { children, stacked, beside, wrapped, strip };

    SettingChoiceRow(Options options, Clock &clock, QWidget *parent = nullptr);

    void setState(const State &state);
    const State &state() const { return m_state; }
    Form form() const { return m_form; }
    bool isFocused() const;
    const std::vector<ChoicePill *> &pills() const { return m_pills; }
    const std::vector<FocusRing *> &pillRings() const { return m_pillRings; }
    QScrollArea *strip() const { return m_strip; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Form formForWindow() const;
    void arrange();
    void place(Form form);
    void scheduleAfterLayout();
    void afterLayout();
    std::vector<int> lineCounts() const;
    void reportLines(const std::vector<int> &counts);
    void scrollCurrentIntoView();

    Options m_options;
    State m_state;
    FocusRing *m_ring;
    QWidget *m_content;
    QVBoxLayout *m_column;
    QWidget *m_labelBlock;
    QWidget *m_items;       // the pills' (or children's) box when wrapped
    QScrollArea *m_strip;
    QWidget *m_stripRow;
    std::vector<ChoicePill *> m_pills;
    std::vector<FocusRing *> m_pillRings;
    std::vector<QWidget *> m_itemWidgets; // the pills' rings, or the children
    Form m_form;
    ChoiceRowStrip m_stripState;
    std::optional<std::vector<int>> m_lastReported;
    bool m_afterLayoutPending = false;
    double m_scrollFrom = 0;
    double m_scrollTo = 0;
    ClockAnimation m_scroll;
};
