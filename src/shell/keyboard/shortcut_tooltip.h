#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <optional>

class QTimer;
class QWidget;

// The tooltip of a control that has keys: its message, three spaces and the keys as
// large caps; the plain message when there are no keys.
class ShortcutTooltip final : public QObject {
    Q_OBJECT
public:
    static ShortcutTooltip *attach(QWidget *control, const QString &message, const QString &keysLabel = {},
                                   std::optional<std::chrono::milliseconds> waitDuration = std::nullopt);

    QString message() const { return m_message; }
    QString keysLabel() const { return m_keysLabel; }
    // The tooltip's content, built afresh each time it is shown.
    QWidget *buildContent(QWidget *parent = nullptr) const;
    bool isShowing() const { return !m_popup.isNull(); }

    ~ShortcutTooltip() override { hide(); }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ShortcutTooltip(QWidget *control, QString message, QString keysLabel,
                    std::optional<std::chrono::milliseconds> waitDuration);
    void show();
    void hide();

    QWidget *m_control;
    QString m_message;
    QString m_keysLabel;
    QTimer *m_waitTimer = nullptr;
    QPointer<QWidget> m_popup;
};
