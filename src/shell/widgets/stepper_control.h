#pragma once

#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class ElidedLabel;
class IconButton;
class QLabel;
class ShortcutTooltip;

// A row of an optional label, a minus button, the value and a plus button. It keeps no value of
// its own: the owner passes the text to show and what each button does (none = disabled), and
// passes a new configuration when the value changes.
class StepperControl final : public QWidget {
    Q_OBJECT
public:
    struct Config {
        QString label; // none when empty
        QString valueText;
        std::function<void()> onDecrement; // none: the minus button is disabled
        std::function<void()> onIncrement;
        std::optional<QString> decrementTooltip; // default: the label and " -1", or "step down"
        std::optional<QString> incrementTooltip; // default: the label and " +1", or "step up"
        QString decrementKeys; // shown as key caps in the tooltip
        QString incrementKeys;
        qreal valueWidth = 60;
        std::optional<qreal> valueFontSize; // default 13, or 11.5 when compact
        std::optional<QFont::Weight> valueFontWeight; // default semi-bold
        bool compact = false;                         // 26-pixel buttons with 14-pixel icons
    };

    explicit StepperControl(Config config, QWidget *parent = nullptr);

    void setConfig(Config config);
    const Config &config() const { return m_config; }

    IconButton *decrementButton() const { return m_minus; }
    IconButton *incrementButton() const { return m_plus; }
    ElidedLabel *valueLabel() const { return m_value; }
    // The value as given, before any ellipsis.
    QString valueText() const { return m_config.valueText; }
    QString decrementTooltip() const;
    QString incrementTooltip() const;

private:
    void apply();

    Config m_config;
    QLabel *m_label;
    IconButton *m_minus;
    ElidedLabel *m_value;
    IconButton *m_plus;
    QPointer<ShortcutTooltip> m_minusTip;
    QPointer<ShortcutTooltip> m_plusTip;
};
