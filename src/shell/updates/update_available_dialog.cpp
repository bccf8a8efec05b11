/*
 * Asks the update controller for its one check, shows the dialog if the resulting state wants it,
 * and records the answer with the same controller. offerUpdate decides whether to ask, while
 * showUpdateAvailableDialog builds the content, waits for the alert and acts on the choice. Both
 * are coroutines that hold UpdateNotices by reference, so it must outlive them.
 */
#include "shell/updates/update_available_dialog.h"

#include "settings/updates/update_checks.h"
#include "shell/desktop/external_links.h"
#include "shell/dialogs/alert_dialog.h"
#include "shell/updates/update_notices.h"
#include "shell/widgets/dense_checkbox_row.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>

namespace {

constexpr int kUpdateCheckboxGapPx = 16;

QLabel *plainLabel(const QString &text)
{
    auto *label = new QLabel(text);
    // The versions come from the manifest: shown as written, never as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

OwnedTask<> showUpdateAvailableDialog(QObject *context, UpdateNotices &notices, QString running, QString latest)
{
    // The tick is read after the alert has ended, so it lives in shared memory and does not depend
    // on the checkbox still existing.
    auto ticked = std::make_shared<bool>(false);
    auto *content = new QWidget();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kUpdateCheckboxGapPx);
    column->addWidget(plainLabel(QStringLiteral("StageQuire v") + latest + QStringLiteral(" is available - you have v")
                                 + running + QStringLiteral(".")));
    auto *label = new QLabel(QStringLiteral("I understand, don't warn me on future launches"));
    // The row shows what the owner answers; it answers at once.
    auto row = std::make_shared<QPointer<DenseCheckboxRow>>();
    // The callback needs the row it is passed to, which does not exist yet. It gets a shared slot
    // that is filled right after construction, and the QPointer inside turns null if the row is
    // destroyed.
    auto *box = new DenseCheckboxRow(DenseCheckboxRow::Config{false,
                                                              [ticked, row](bool value) {
                                                                  *ticked = value;
                                                                  if (*row)
                                                                      (*row)->setValue(value);
                                                              },
                                                              {}, {}, label, true, {}},
                                     notices.clock);
    *row = box;
    box->setObjectName(QStringLiteral("updateDismissRow"));
    column->addWidget(box);

    AlertSpec alert;
    alert.title = QStringLiteral("Update available");
    alert.content = content;
    alert.actions.confirmLabel = QStringLiteral("Download");
    alert.actions.cancelLabel = QStringLiteral("Later");
    alert.keys.confirmOnEnter = true;
    alert.keys.autofocus = true;
    const bool download = co_await showAlert(notices.modals, std::move(alert));
    if (download)
        notices.links.launchExternalUrl(context, notices.downloadPage);
    UpdateCheckController &controller = notices.checks.controller;
    // The tick counts with either button: pressing Download with the box ticked opens the page and
    // also dismisses the warning for the running version.
    if (*ticked)
        co_await controller.dismiss(running, notices.settings);
    else
        controller.markDialogShown();
}

OwnedTask<> offerUpdate(QObject *shell, UpdateNotices &notices, bool suppressPrompt)
{
    const QString running = notices.runningVersion;
    UpdateCheckController &controller = notices.checks.controller;
    // The check is awaited even when the prompt is suppressed, so its state is still there for
    // other listeners such as the update indicator.
    co_await controller.checkOnce(running, notices.settings);
    // A copy, so the version passed to the dialog cannot change with the controller's state. An
    // empty latestVersion must be ruled out before it is dereferenced below.
    const UpdateCheckState state = controller.state().value();
    if (suppressPrompt || !state.latestVersion || !state.shouldShowDialog)
        co_return;
    OwnedTask<> dialog = showUpdateAvailableDialog(shell, notices, running, *state.latestVersion);
    co_await dialog;
}
