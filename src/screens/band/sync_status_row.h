#pragma once

#include <QWidget>
#include <functional>

class LucideIcon;
class QLabel;
class QPushButton;
class SyncStatusController;
struct SyncStatus;

// The current cloud band's sync state under its name in the Rodo Dad: an icon, a one-line status
// with the last sync time, a tooltip that explains it and, on errors, "Retry" when the screen
// gives a retry action. While errors are held (after an account switch) an error shows as syncing.
class SyncStatusRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kIconPx = 14;
    static constexpr int kGapPx = 5;
    static constexpr int kTextPx = 12;

    SyncStatusRow(SyncStatusController &status, std::function<void()> onRetry, bool holdErrors, QWidget *parent = nullptr);

    void setHoldErrors(bool hold);
    QLabel *label() const { return m_label; }
    QPushButton *retryButton() const { return m_retry; }

private:
    void showStatus(const SyncStatus &status);

    SyncStatusController &m_status;
    std::function<void()> m_onRetry;
    bool m_holdErrors;
    LucideIcon *m_icon;
    QLabel *m_label;
    QPushButton *m_retry;
};
