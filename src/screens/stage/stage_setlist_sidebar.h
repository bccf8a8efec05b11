#pragma once

#include "screen_models/stage/stage_palette.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QScrollArea;
class QVBoxLayout;

// The set beside the stage's chart: one row per entry with its title and artist, the current one
// tinted in the chord accent, the keyboard's highlight outlined, and a break's label under the
// entry it follows. A click on a row jumps there.
class StageSetlistSidebar final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kTitlePt = 13;
    static constexpr double kArtistPt = 11;
    static constexpr double kBreakPt = 11;

    struct Row {
        QString title;
        QString artist;
        std::optional<QString> breakAfter;
    };
    struct Config {
        std::vector<Row> rows;
        int current = 0;
        std::optional<int> highlight;
        StagePalette palette;
        std::function<void(int index)> onJump;
        // The keys that jump to the highlighted row, which its tooltip names.
        QString jumpKeys;
    };

    explicit StageSetlistSidebar(QWidget *parent = nullptr);

    void setConfig(Config config);
    // The row of that entry, or none.
    QWidget *row(int index) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Config m_config;
    std::optional<int> m_shownHighlight;
    QScrollArea *m_scroll;
    QWidget *m_list;
    QVBoxLayout *m_rows;
    std::vector<QPointer<QWidget>> m_rowWidgets;
};
