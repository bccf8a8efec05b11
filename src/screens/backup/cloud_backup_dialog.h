#pragma once

#include "common/async/owned_task.h"
#include "common/async/task.h"
#include "screen_models/backup/cloud_backup_dialog_model.h"

#include <QFrame>
#include <functional>
#include <vector>

class Clock;
class QAbstractButton;
class CloudBackupService;
class IconButton;
class LucideIcon;
class MessageBarHost;
class ModalLayerHost;
class ProgressSpinner;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

struct CloudBackupDialogServices {
    ModalLayerHost &dialogs;
    // Where the restore's closing message shows.
    MessageBarHost &messages;
    Clock &clock;
    CloudBackupService &service;
};

// "Cloud Backup": what the account's cloud backup holds, this device's name, backing up,
// restoring and removing old per-device backups. A spinner while it loads, the failure in its
// place; the content scrolls when it is taller than the window allows. One action at a time.
class CloudBackupDialog final : public QFrame {
    Q_OBJECT
public:
    static constexpr int kWidthPx = 420;
    static constexpr int kNameMaxLength = 60;

    // Closes the dialog; called once a restore has succeeded.
    CloudBackupDialog(CloudBackupDialogServices services, QString userId, std::function<void()> close, QWidget *parent = nullptr);

    CloudBackupDialogModel &model() { return m_model; }
    QPushButton *backUpButton() const { return m_backUp; }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildContent();
    QWidget *buildDeviceRow();
    QWidget *snapshotRow(const DeviceSnapshotSummary &snapshot);
    void follow(const CloudBackupDialogModel::State &state);
    void showStatus(const CloudBackupDialogModel::State &state);
    void fitHeight();
    QDateTime now() const;

    OwnedTask<> backUp();
    OwnedTask<> restore(DeviceSnapshotSummary snapshot);
    OwnedTask<> remove(DeviceSnapshotSummary snapshot);
    void saveName();

    CloudBackupDialogServices m_services;
    CloudBackupDialogModel m_model;
    std::function<void()> m_close;
    QStackedLayout *m_pages;
    QLabel *m_loadError;
    QScrollArea *m_scroll;
    QWidget *m_content;
    QLabel *m_deviceName;
    IconButton *m_edit;
    QWidget *m_nameEditor;
    QLineEdit *m_nameField;
    IconButton *m_cancelName;
    IconButton *m_saveName;
    QWidget *m_progress;
    QLabel *m_progressText;
    QWidget *m_notice;
    LucideIcon *m_noticeIcon;
    QLabel *m_noticeText;
    QWidget *m_statusArea;
    QVBoxLayout *m_statusLines;
    QPushButton *m_backUp;
    std::vector<QAbstractButton *> m_rowButtons;
    int m_shownLoads = -1;
};

// Shows the dialog modally for the user; completes once it has closed (a restore closes it).
Task<> showCloudBackupDialog(CloudBackupDialogServices services, QString userId);
