#pragma once

#include "common/async/task.h"
#include "common/observable/subscription.h"
#include "screen_models/settings/settings_dialog_model.h"
#include "settings/config/env.h"

#include <QFrame>
#include <vector>

class ChartFontController;
class Clock;
class FocusRing;
class InstrumentEnabledToggle;
class LucideIcon;
class MessageBarHost;
class ModalLayerHost;
class QScrollArea;
class SettingChoiceRow;
class SettingSliderRow;
class SettingsRepository;
class ThemeModeController;

// What the settings dialog reads, stores and shows itself on.
struct SettingsDialogServices {
    SettingsRepository &settings;
    ThemeModeController &theme;
    ChartFontController &chartFont;
    ModalLayerHost &layers;
    MessageBarHost &messages;
    Clock &clock;
    Env env = compiledEnv();
};

// The settings: colour theme, chart font, minimum stage text, paper stage, metronome count-in and
// the chord help instruments, one row each. Driven by keys: one row has the focus and one option
// of it the highlight; every change applies and is stored at once, and a failed store leaves the
// row showing the new value with one message, "Couldn't save the setting.". The theme and the
// chart font follow their controllers, which store them.
class SettingsDialog final : public QFrame {
    Q_OBJECT
public:
    static constexpr int kMaxWidthPx = 560;
    static constexpr int kHintsMinWindowWidthPx = 520;
    static constexpr const char *kSaveFailedText = "Couldn't save the setting.";

    SettingsDialog(SettingsDialogServices services, std::function<void()> close, QWidget *parent = nullptr);
    ~SettingsDialog() override;

    const SettingsDialogModel &model() const { return m_model; }
    SettingChoiceRow *choiceRow(SettingsRow row) const;
    SettingSliderRow *sliderRow() const { return m_slider; }
    const std::vector<InstrumentEnabledToggle *> &instrumentToggles() const { return m_toggles; }
    // The widget that holds the keyboard focus while the dialog is open.
    QWidget *keyTarget() const { return m_body; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildHeader();
    void buildRows(QWidget *list);
    void bindKeys();
    void startOpeningReads();
    SettingsCurrentChoices currentChoices() const;
    void refresh();
    void apply(std::optional<SettingsChange> change);
    void store(Task<> write, const QString &key);

    SettingsDialogServices m_services;
    std::function<void()> m_close;
    SettingsDialogModel m_model;
    QWidget *m_body = nullptr;
    LucideIcon *m_gear = nullptr;
    QWidget *m_hints = nullptr;
    QScrollArea *m_scroll = nullptr;
    std::vector<SettingChoiceRow *> m_choiceRows; // by row, none for the slider
    SettingSliderRow *m_slider = nullptr;
    std::vector<InstrumentEnabledToggle *> m_toggles;
    std::vector<FocusRing *> m_toggleRings;
    std::vector<Subscription> m_subscriptions;
};

// Shows the settings dialog over the current screen; a click outside it closes it too. Completes
// when it closes.
Task<> showSettingsDialog(SettingsDialogServices services);
