#pragma once

#include "screen_models/stage/stage_layout.h"
#include "screen_models/stage/stage_palette.h"
#include "screen_models/stage/stage_song.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class MetronomeHost;
class QHBoxLayout;

// The stage's strip above the chart, left to right: close, the title over its facts and artist,
// the set position, the chords and comments toggles, smaller and bigger text, the metronome toggle
// and the sidebar toggle. Buttons that do not fit its width are left out in the stage's folding
// order; their keys keep working.
class StageTopStrip final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeightPx = 56;
    static constexpr double kTitlePt = 15;
    static constexpr double kFactsPt = 11;
    static constexpr double kPositionPt = 13;

    struct Config {
        StagePalette palette;
        QString title;
        QString artist;
        std::vector<StageFact> facts;
        std::optional<QString> position; // in a set
        bool textChart = true;
        bool hasChords = false;
        bool chordsOn = true;
        bool commentsOn = false;
        MetronomeHost *metronome = nullptr; // none: no metronome toggle
        bool sidebarToggle = false;         // the sidebar can show
        bool sidebarShown = false;
        std::function<QString(const char *commandId)> keysOf; // the keys text of a stage command, for the tooltips
        std::function<void()> onClose;
        std::function<void()> onToggleChords;
        std::function<void()> onToggleComments;
        std::function<void(int direction)> onEnlarge;
        std::function<void()> onToggleSidebar;
    };

    explicit StageTopStrip(QWidget *parent = nullptr);

    void setConfig(Config config);
    const StageStripFold &fold() const { return m_fold; }

    // The position label's width as the fold counts it: 13 pt semi-bold, as the screen scales text.
    static double positionLabelWidth(const QString &label);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The optional buttons the config asks for, before any folding.
    StageStripButtons buttons() const;
    void rebuild();

    Config m_config;
    StageStripFold m_fold;
    QHBoxLayout *m_row;
};
