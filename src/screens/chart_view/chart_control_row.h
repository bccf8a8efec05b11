#pragma once

#include "shell/widgets/lucide_glyph.h"
#include "shell/widgets/stepper_control.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QBoxLayout;
class QHBoxLayout;
class QPushButton;
class MetadataPill;

// The row under the chart page's top bar: the song's pills on the left (scrolling sideways), and on
// the right the set or library position with its step buttons, the transpose and capo steppers and
// the save button. The page passes a new configuration whenever its state changes; one that shows
// the same controls with other texts (a transpose step) updates them in place, and the controls
// always run the callbacks of the latest configuration.
class ChartControlRow final : public QWidget {
    Q_OBJECT
public:
    struct Pill {
        QString name; // object name: "keyPill", "tempoPill", "capoPill", "durationPill", "tagPill"
        QString label;
        std::optional<LucideGlyph> icon;
        std::function<void()> onTap;
        QString tooltip;
        QString keys;
        QString warning;
    };
    struct Sequence {
        QString positionLabel;
        bool stepButtons = true;
        bool hasPrevious = false;
        bool hasNext = false;
        std::optional<QString> upcomingBreak;
        std::function<void()> onPrevious;
        std::function<void()> onNext;
    };
    struct Steppers {
        QString transposeText;
        QString capoText;
        std::function<void(int delta)> onTranspose;
        std::function<void(int delta)> onCapo;
        // The warning beside the transpose stepper; none when the song's key is known.
        std::optional<QString> keyWarning;
        std::function<void()> onKeyWarning;
    };
    struct Save {
        bool dirty = false;
        std::function<void()> onSave;
    };
    // The keys the controls' tooltips name.
    struct Keys {
        QString previous;
        QString next;
        QString transposeDown;
        QString transposeUp;
        QString capoDown;
        QString capoUp;
        QString keyDialog; // the missing key's warning
        QString save;
        bool operator==(const Keys &) const = default;
    };
    struct Config {
        std::vector<Pill> pills;
        std::optional<Sequence> sequence;
        std::optional<Steppers> steppers;
        std::optional<Save> save; // none in a set
        std::function<QWidget *(QWidget *parent)> trailing; // the metronome toggle
        Keys keys;
    };

    // The least room the pills keep beside the controls (more when the pills need it); with less,
    // the controls take a line of their own.
    static constexpr int kRightMinRoomPx = 160;
    static constexpr int kStepperValueWidthPx = 24;

    explicit ChartControlRow(QWidget *parent = nullptr);
    void setConfig(Config config);

    QWidget *pillStrip() const { return m_pills; }
    QPushButton *saveButton() const { return m_saveButton; }
    StepperControl *transposeStepper() const { return m_transpose; }
    StepperControl *capoStepper() const { return m_capo; }
    QWidget *keyWarning() const { return m_keyWarning; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void clear();
    void build();
    void updateTexts();
    void setStepperConfig(StepperControl *control, StepperControl::Config config);
    void fitRight();
    // Runs a copy of a callback of the current configuration, which the call may replace.
    template <typename... Args>
    static void runCopy(std::function<void(Args...)> callback, Args... args)
    {
        if (callback)
            callback(args...);
    }

    QBoxLayout *m_rowLayout;
    QWidget *m_pills;
    QWidget *m_right;
    QHBoxLayout *m_pillLayout;
    QHBoxLayout *m_rightLayout;
    QPushButton *m_saveButton = nullptr;
    StepperControl *m_transpose = nullptr;
    StepperControl *m_capo = nullptr;
    QWidget *m_keyWarning = nullptr;
    QWidget *m_trailing = nullptr;
    std::vector<MetadataPill *> m_pillViews;
    std::optional<Config> m_config;
};
