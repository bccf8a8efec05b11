/*
 * Draws an account's cloud backup as three stacked pages (spinner, load error, content) from the
 * state its model publishes. follow() copies each state into widgets that are built once, while
 * showStatus() rebuilds the summary and backup rows only when the load count has moved. Backing
 * up, restoring and removing run as coroutines: they ask where something would be replaced or
 * lost, then hand the work to the model, whose states come back through follow(). The scroll area
 * has a fixed height, so fitHeight() must run after whatever changes the content or its width.
 * showCloudBackupDialog() wraps it all in a modal panel.
 */
#include "screens/backup/cloud_backup_dialog.h"

#include "backup/cloud_backup_service.h"
#include "common/async/fire_and_forget.h"
#include "common/clock.h"
#include "data/snapshot/library_snapshot_service.h"
#include "screen_models/backup/cloud_backup_texts.h"
#include "shell/dialogs/alert_dialog.h"
#include "shell/dialogs/confirm_dialogs.h"
#include "shell/keyboard/dialog_actions.h"
#include "shell/keyboard/key_combination.h"
#include "shell/keyboard/key_scope.h"
#include "shell/keyboard/keyboard_dialog_bindings.h"
#include "shell/keyboard/message_bar_host.h"
#include "shell/keyboard/modal_dialog_close.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/keyboard/text_entry_shortcut_guard.h"
#include "shell/widgets/elided_label.h"
#include "shell/widgets/icon_button.h"
#include "shell/widgets/lucide_icon.h"
#include "shell/widgets/progress_spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

using namespace cloudBackupTexts;

constexpr int kBackupSpinnerPx = 24;
constexpr int kBackupSmallSpinnerPx = 14;
constexpr qreal kBackupSpinnerStroke = 2;
constexpr int kBackupIconPx = 18;
constexpr int kBackupLineGapPx = 10;
constexpr int kBackupPanelPaddingPx = 10;
constexpr int kBackupLoadingHeightPx = 64;
// What the window keeps free around the dialog's scrolling content: title, actions, margins.
constexpr int kBackupChromeHeightPx = 190;
constexpr IconButtonStyle kBackupButtonStyle{32, 18, 6};

// Texts from the index (device names) are drawn as written, never as markup.
QLabel *backupTextLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// The keys text is for the tooltip only and binds nothing; Esc and Enter, for example, are handled
// by the key handler in buildDeviceRow().
IconButton *backupIconButton(LucideGlyph glyph, const QString &name, const QString &tooltip, const QString &keys, QWidget *parent)
{
    auto *button = new IconButton(glyph, kBackupButtonStyle, parent);
    button->setObjectName(name);
    ShortcutTooltip::attach(button, tooltip, keys);
    return button;
}

// A rounded panel tinted in the colour, an icon beside its lines.
QFrame *backupPanel(const QString &name, LucideGlyph glyph, const QColor &tint, const QColor &ink, const QStringList &lines,
                    QWidget *parent)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    // A copy, since the caller's colour must keep its own alpha.
    QColor background = tint;
    background.setAlphaF(0.14f);
    // The selector names this one panel because QLabel is a QFrame too: a bare QFrame rule would
    // also paint the background behind the labels inside. HexArgb keeps the alpha in the colour
    // text, which the default form of name() drops.
    panel->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 10px; }").arg(name, background.name(QColor::HexArgb)));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(kBackupPanelPaddingPx, kBackupPanelPaddingPx, kBackupPanelPaddingPx, kBackupPanelPaddingPx);
    auto *icon = new LucideIcon(glyph, kBackupIconPx, panel);
    icon->setColor(ink);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    for (const QString &line : lines)
        column->addWidget(backupTextLabel(line, panel));
    row->addLayout(column, 1);
    return panel;
}

// Hidden at once, so the lines leave the content's height before they are deleted.
void clearBackupLines(QLayout *layout)
{
    // takeAt() hands over the item, and deleting an item leaves its widget alive, so both are
    // dealt with here. An item that held a nested layout would lose only that layout and leave its
    // widgets behind; the status lines are added as plain widgets for this to work.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

// The lines become labels without a parent, to be taken in by the dialog that shows the request.
// An empty second step leaves secondConfirmBody unset rather than set to an empty text.
DestructiveConfirmRequest backupConfirmRequest(const Confirmation &confirmation)
{
    DestructiveConfirmRequest request;
    request.title = confirmation.title;
    request.confirmLabel = confirmation.confirmLabel;
    for (const QString &line : confirmation.lines)
        request.items.push_back(backupTextLabel(line, nullptr));
    if (!confirmation.secondStep.isEmpty())
        request.secondConfirmBody = confirmation.secondStep;
    return request;
}

} // namespace

CloudBackupDialog::CloudBackupDialog(CloudBackupDialogServices services, QString userId, std::function<void()> close, QWidget *parent)
    : QFrame(parent), m_services(services), m_model(services.service, std::move(userId)), m_close(std::move(close))
{
    setObjectName(QStringLiteral("cloudBackupDialog"));
    // As wide as it may be, narrower inside a narrow window.
    setMaximumWidth(kWidthPx);
    // The order in which pages are added is their index: 0 spinner, 1 load error, 2 content.
    // follow() and fitHeight() use these numbers directly, so a new page goes at the end or both
    // must change.
    m_pages = new QStackedLayout(this);

    auto *loading = new QWidget(this);
    loading->setFixedHeight(kBackupLoadingHeightPx);
    auto *centre = new QVBoxLayout(loading);
    centre->addWidget(new ProgressSpinner(services.clock, kBackupSpinnerPx, kBackupSpinnerStroke, loading), 0, Qt::AlignCenter);
    m_pages->addWidget(loading);

    m_loadError = backupTextLabel(QString(), this);
    m_loadError->setObjectName(QStringLiteral("cloudBackupLoadError"));
    // BrightText is the error colour throughout this dialog, in the notice and the excluded panel
    // as well.
    m_loadError->setForegroundRole(QPalette::BrightText);
    m_pages->addWidget(m_loadError);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content sits on the dialog's own background.
    m_scroll->viewport()->setAutoFillBackground(false);
    // buildContent() also sets m_content, which the next lines use. The content is made without a
    // parent, as setWidget() takes ownership of it.
    m_scroll->setWidget(buildContent());
    // Must come after setWidget(), which turns background filling on for the widget it is given.
    m_content->setAutoFillBackground(false);
    // Lets eventFilter() see the content's layout requests.
    m_content->installEventFilter(this);
    m_pages->addWidget(m_scroll);

    // Built here because follow() switches it on and off, although showCloudBackupDialog() later
    // moves it into the panel's action row.
    m_backUp = dialogConfirmButton(DialogActionsOptions{QStringLiteral("Back up this device"), {}, [this] {
                                                            fireAndForget(backUp(), QStringLiteral("cloud backup"));
                                                        },
                                                        QStringLiteral("Close"), {}, nullptr, DialogConfirmKey::CtrlEnter},
                                   this);
    m_backUp->setObjectName(QStringLiteral("backUpButton"));

    // Subscribed before the load is started, so a state published during it is not missed. The
    // direct follow() call draws the state the model already holds, and the load comes last.
    m_model.state().subscribe(this, [this](const CloudBackupDialogModel::State &state) { follow(state); });
    follow(m_model.state().value());
    fireAndForget(m_model.load(), QStringLiteral("cloud backup"));
}

QWidget *CloudBackupDialog::buildContent()
{
    m_content = new QWidget;
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kBackupLineGapPx);
    column->addWidget(buildDeviceRow());

    m_progress = new QWidget(m_content);
    auto *progressRow = new QHBoxLayout(m_progress);
    progressRow->setContentsMargins(0, 0, 0, 0);
    progressRow->addWidget(new ProgressSpinner(m_services.clock, kBackupSmallSpinnerPx, kBackupSpinnerStroke, m_progress));
    m_progressText = backupTextLabel(QString(), m_progress);
    m_progressText->setObjectName(QStringLiteral("cloudBackupProgress"));
    progressRow->addWidget(m_progressText, 1);
    column->addWidget(m_progress);

    m_notice = new QWidget(m_content);
    auto *noticeRow = new QHBoxLayout(m_notice);
    noticeRow->setContentsMargins(0, 0, 0, 0);
    m_noticeIcon = new LucideIcon(LucideGlyph::check, kBackupIconPx, m_notice);
    noticeRow->addWidget(m_noticeIcon, 0, Qt::AlignTop);
    m_noticeText = backupTextLabel(QString(), m_notice);
    m_noticeText->setObjectName(QStringLiteral("cloudBackupNotice"));
    noticeRow->addWidget(m_noticeText, 1);
    column->addWidget(m_notice);

    // The lines that depend on a load have an area of their own, so that showStatus() can clear
    // all of it without touching the device row, the progress or the notice above.
    m_statusArea = new QWidget(m_content);
    m_statusLines = new QVBoxLayout(m_statusArea);
    m_statusLines->setContentsMargins(0, 0, 0, 0);
    m_statusLines->setSpacing(kBackupLineGapPx);
    column->addWidget(m_statusArea);
    // Takes up spare height when the viewport is taller than the content, which keeps the lines
    // together at the top.
    column->addStretch(1);
    return m_content;
}

QWidget *CloudBackupDialog::buildDeviceRow()
{
    auto *device = new QWidget(m_content);
    auto *row = new QHBoxLayout(device);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new LucideIcon(LucideGlyph::keyboard, kBackupIconPx, device));
    m_deviceName = backupTextLabel(QString(), device);
    m_deviceName->setObjectName(QStringLiteral("cloudBackupDeviceName"));
    row->addWidget(m_deviceName, 1);
    m_edit = backupIconButton(LucideGlyph::pencil, QStringLiteral("renameDevice"), QStringLiteral("Rename this device"), {}, device);
    // The field is filled first, so the editor opens with the current name selected and typing
    // replaces it; a name that is not known yet gives an empty field. Focus is asked for last,
    // after startEditingName() has changed the state by which follow() shows the editor.
    connect(m_edit, &QAbstractButton::clicked, this, [this] {
        m_nameField->setText(m_model.state().value().deviceName.value_or(QString()));
        m_nameField->selectAll();
        m_model.startEditingName();
        m_nameField->setFocus();
    });
    row->addWidget(m_edit);

    m_nameEditor = new QWidget(device);
    auto *editRow = new QHBoxLayout(m_nameEditor);
    editRow->setContentsMargins(0, 0, 0, 0);
    m_nameField = new QLineEdit(m_nameEditor);
    m_nameField->setObjectName(QStringLiteral("deviceNameField"));
    m_nameField->setMaxLength(kNameMaxLength);
    TextEntryShortcutGuard::install(m_nameField, false);
    editRow->addWidget(m_nameField, 1);
    m_cancelName = backupIconButton(LucideGlyph::x, QStringLiteral("cancelRename"), QStringLiteral("Cancel rename"), QStringLiteral("Esc"), m_nameEditor);
    connect(m_cancelName, &QAbstractButton::clicked, this, [this] { m_model.cancelEditingName(); });
    editRow->addWidget(m_cancelName);
    m_saveName = backupIconButton(LucideGlyph::check, QStringLiteral("saveDeviceName"), QStringLiteral("Save device name"), QStringLiteral("Enter"),
                            m_nameEditor);
    connect(m_saveName, &QAbstractButton::clicked, this, [this] { saveName(); });
    editRow->addWidget(m_saveName);
    row->addWidget(m_nameEditor, 1);
    // Enter and Esc belong to the field while it is open, before the dialog's own keys.
    KeyScope::on(m_nameEditor)->setKeyHandler([this](const KeyPress &press) {
        // Returning true marks the key as used, so Esc ends the rename and leaves the dialog open.
        // Keys that are not listed return false and go on to the dialog.
        if (press.combination == KeyCombination::plain(Qt::Key_Escape)) {
            m_model.cancelEditingName();
            return true;
        }
        // Qt reports the main Enter key as Key_Return and the one on the number pad as Key_Enter,
        // so both are checked.
        if (press.combination == KeyCombination::plain(Qt::Key_Return) || press.combination == KeyCombination::plain(Qt::Key_Enter)) {
            saveName();
            return true;
        }
        return false;
    });
    return device;
}

// The age texts in the rows and in the confirmations take their time from here, so a substituted
// clock moves them all together.
QDateTime CloudBackupDialog::now() const
{
    return QDateTime::fromMSecsSinceEpoch(m_services.clock.nowUtcMillis(), Qt::UTC);
}

void CloudBackupDialog::follow(const CloudBackupDialogModel::State &state)
{
    // Loading wins over an error: a reload that still carries the loadError of the last try shows
    // page 0, not 1. Page 2 is left for a state with neither.
    m_pages->setCurrentIndex(state.loading ? 0 : state.loadError ? 1 : 2);
    if (state.loadError)
        m_loadError->setText(*state.loadError);

    // The dots stand in until the model has a name. The label and the pencil give way to the
    // editor while the name is being edited, so just one of the two is visible.
    m_deviceName->setText(QStringLiteral("This device: ") + state.deviceName.value_or(QStringLiteral("...")));
    m_deviceName->setVisible(!state.editingName);
    m_edit->setVisible(!state.editingName);
    m_nameEditor->setVisible(state.editingName);

    m_progress->setVisible(state.progressText.has_value());
    m_progressText->setText(state.progressText.value_or(QString()));
    m_notice->setVisible(state.notice.has_value());
    if (state.notice) {
        const QColor ink = state.notice->error ? palette().color(QPalette::BrightText) : palette().color(QPalette::Highlight);
        m_noticeIcon->setGlyph(state.notice->error ? LucideGlyph::circleAlert : LucideGlyph::check);
        m_noticeIcon->setColor(ink);
        m_noticeText->setText(state.notice->text);
        // Only the text colour is changed in a copy of the label's palette; its other colours stay
        // as they were.
        QPalette inked = m_noticeText->palette();
        inked.setColor(QPalette::WindowText, ink);
        m_noticeText->setPalette(inked);
    }
    // Must run before the buttons are set below: rows it has just added put their buttons into
    // m_rowButtons, and new buttons start out enabled even when the model is busy.
    showStatus(state);

    const bool idle = !state.busy && !state.loading;
    // A backup also needs a loaded status, because backUp() looks there for the copy it would
    // replace. The rename buttons depend on the busy state alone.
    m_backUp->setEnabled(idle && state.status.has_value());
    m_edit->setEnabled(!state.busy);
    m_cancelName->setEnabled(!state.busy);
    m_saveName->setEnabled(!state.busy);
    for (QAbstractButton *button : m_rowButtons)
        button->setEnabled(!state.busy);
    // Last, when texts and visibility are final; measured earlier, the height would belong to the
    // previous state.
    fitHeight();
}

void CloudBackupDialog::showStatus(const CloudBackupDialogModel::State &state)
{
    // Rebuilt only when a load brought new content: a row's button may be the one being pressed.
    if (state.loads == m_shownLoads)
        return;
    // Noted before the early return below, so that a load without status or summary clears the old
    // rows once and is then done. The field starts at -1, so a first state with a count of 0 is
    // drawn too.
    m_shownLoads = state.loads;
    clearBackupLines(m_statusLines);
    // These pointers belong to rows that were just scheduled for deletion; follow() would
    // otherwise go on to use them after they are gone.
    m_rowButtons.clear();
    if (!state.status || !state.summary)
        return;
    const CloudBackupStatus &status = *state.status;
    const LibraryBackupSummary &summary = *state.summary;
    const QDateTime at = now();

    if (const std::optional<QString> line = protectionLine(status, at)) {
        m_statusLines->addWidget(backupTextLabel(*line, m_statusArea));
    } else {
        // Without a protection line, replacedOnBackup() is read unchecked. protectionLine() must
        // therefore return nullopt only for a status that has a copy to replace; keep the two
        // conditions in step.
        m_statusLines->addWidget(backupPanel(QStringLiteral("replacedPanel"), LucideGlyph::users, palette().color(QPalette::Highlight),
                                             palette().color(QPalette::Highlight),
                                             {replacedPanelLine(*status.replacedOnBackup()), replacesOnlyOneLine()}, m_statusArea));
    }
    for (const QString &line : coverageLines(summary))
        m_statusLines->addWidget(backupTextLabel(line, m_statusArea));
    const ExcludedKind excluded = excludedKind(summary);
    if (excluded == ExcludedKind::none) {
        m_statusLines->addWidget(backupTextLabel(excludedLine(summary), m_statusArea));
    } else {
        // With something excluded the line gets a panel in the error colour; PDFs alone get the
        // file glyph, and other kinds get the alert glyph.
        const LucideGlyph glyph = excluded == ExcludedKind::pdfOnly ? LucideGlyph::fileText : LucideGlyph::circleAlert;
        const QColor error = palette().color(QPalette::BrightText);
        m_statusLines->addWidget(backupPanel(QStringLiteral("excludedPanel"), glyph, error, error, {excludedLine(summary)}, m_statusArea));
    }

    auto *divider = new QFrame(m_statusArea);
    divider->setFrameShape(QFrame::HLine);
    divider->setForegroundRole(QPalette::Mid);
    m_statusLines->addWidget(divider);
    auto *heading = backupTextLabel(QStringLiteral("Restore from a backup"), m_statusArea);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    m_statusLines->addWidget(heading);
    // The heading above stays, so an account with nothing to restore reads as an empty list rather
    // than a missing one.
    if (status.restorable().empty()) {
        m_statusLines->addWidget(backupTextLabel(QStringLiteral("No cloud backups yet."), m_statusArea));
        return;
    }
    if (status.accountSnapshot)
        m_statusLines->addWidget(snapshotRow(*status.accountSnapshot));
    // The account's own copy comes first. The explanation of older backups is added only when at
    // least one of them follows.
    if (!status.legacySnapshots.empty()) {
        m_statusLines->addWidget(
            backupTextLabel(QStringLiteral("Older device backups - restore or remove them; new backups no longer add to this list."), m_statusArea));
        for (const DeviceSnapshotSummary &legacy : status.legacySnapshots)
            m_statusLines->addWidget(snapshotRow(legacy));
    }
}

// Builds the row and registers its buttons in m_rowButtons, but leaves it to the caller to put the
// row into the layout. follow() then enables or disables the buttons along with the others.
QWidget *CloudBackupDialog::snapshotRow(const DeviceSnapshotSummary &snapshot)
{
    const CloudBackupDialogModel::State &state = m_model.state().value();
    auto *row = new QWidget(m_statusArea);
    row->setObjectName(QStringLiteral("snapshotRow"));
    // The rows share one object name; this property tells them apart.
    row->setProperty("slotId", snapshot.slotId);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    // A backup made by this device gets the same keyboard icon as the device row at the top;
    // backups from other devices get the users icon.
    const bool mine = state.status && snapshot.deviceId == state.status->thisDeviceId;
    line->addWidget(new LucideIcon(mine ? LucideGlyph::keyboard : LucideGlyph::users, kBackupIconPx, row));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(new ElidedLabel(rowTitle(snapshot), row));
    auto *detail = new ElidedLabel(rowDetail(snapshot, now()), row);
    detail->setForegroundRole(QPalette::PlaceholderText);
    texts->addWidget(detail);
    line->addLayout(texts, 1);
    // The account's slot has no remove button and can only be restored.
    if (snapshot.slotId != kAccountSlot) {
        IconButton *removing = backupIconButton(LucideGlyph::trash, QStringLiteral("removeSnapshot"), QStringLiteral("Remove this old backup"), {}, row);
        // The snapshot is captured by value, as the status it came from can be replaced by a later
        // load while the row still exists.
        connect(removing, &QAbstractButton::clicked, this, [this, snapshot] { fireAndForget(remove(snapshot), QStringLiteral("cloud backup")); });
        line->addWidget(removing);
        m_rowButtons.push_back(removing);
    }
    IconButton *restoring = backupIconButton(LucideGlyph::rotateCcw, QStringLiteral("restoreSnapshot"), QStringLiteral("Restore this backup"), {}, row);
    connect(restoring, &QAbstractButton::clicked, this, [this, snapshot] { fireAndForget(restore(snapshot), QStringLiteral("cloud backup")); });
    line->addWidget(restoring);
    m_rowButtons.push_back(restoring);
    return row;
}

// Asks for the full 420 pixels whatever the texts would need. Together with the maximum width this
// makes 420 the normal size, which a narrow window may still reduce.
QSize CloudBackupDialog::sizeHint() const
{
    return {kWidthPx, QFrame::sizeHint().height()};
}

// A new width wraps the lines differently, so the height has to be worked out again.
void CloudBackupDialog::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    fitHeight();
}

bool CloudBackupDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Rows added to a shown dialog show one event later: the height follows them then.
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        fitHeight();
    return QFrame::eventFilter(watched, event);
}

void CloudBackupDialog::fitHeight()
{
    // The spinner and error pages do not use the scroll area, so its last height is left alone
    // until the content page is back.
    if (m_pages->currentIndex() != 2)
        return;
    // The content is as wide as the dialog inside its margins; wrapped lines grow with less width.
    const QMargins margins = m_pages->contentsMargins() + contentsMargins();
    // Before it is shown the dialog has not been laid out and width() means nothing yet, so the
    // intended width is used.
    const int dialogWidth = isVisible() ? width() : kWidthPx;
    // For example, 420 wide with no frame and margins of 10 on each side leaves 400 for the lines.
    const int width = dialogWidth - 2 * frameWidth() - margins.left() - margins.right();
    // A layout without height-for-width answers with a negative number; the plain size hint is
    // used then.
    const int forWidth = m_content->heightForWidth(width);
    const int wanted = forWidth >= 0 ? forWidth : m_content->sizeHint().height();
    // The lower limit keeps a usable strip in a very low window. A window 800 high gives 610:
    // content of 300 gets 300, content of 900 gets 610 and scrolls. A window 200 high would leave
    // 10 and gets 64.
    const int room = std::max(kBackupLoadingHeightPx, m_services.dialogs.windowSize().height() - kBackupChromeHeightPx);
    m_scroll->setFixedHeight(std::min(wanted, room));
}

OwnedTask<> CloudBackupDialog::backUp()
{
    // A copy, because the model can publish other states while the question is open.
    const CloudBackupDialogModel::State state = m_model.state().value();
    if (!state.status || state.busy)
        co_return;
    const std::optional<DeviceSnapshotSummary> replaced = state.status->replacedOnBackup();
    // With nothing to replace, the backup starts without a question. Otherwise the snapshot named
    // in the question is the same one passed to the model afterwards, not one read again after the
    // answer.
    if (replaced) {
        Task<bool> asking =
            showDestructiveConfirmDialog(m_services.dialogs, this, backupConfirmRequest(replaceConfirmation(*replaced, now())));
        const bool confirmed = co_await asking;
        if (!confirmed)
            co_return;
    }
    Task<> backingUp = m_model.backUp(replaced);
    co_await backingUp;
}

// The snapshot is taken by value so that it lives in the coroutine's own frame. The row and the
// handler that started this may be deleted by a reload while the question or the restore is still
// pending.
OwnedTask<> CloudBackupDialog::restore(DeviceSnapshotSummary snapshot)
{
    Task<bool> asking = showDestructiveConfirmDialog(m_services.dialogs, this, backupConfirmRequest(restoreConfirmation(snapshot, now())));
    const bool confirmed = co_await asking;
    if (!confirmed)
        co_return;
    // Taken before m_close(), since closing may destroy this dialog and m_services with it. The
    // reference points to the host itself, which does not belong to the dialog.
    MessageBarHost &messages = m_services.messages;
    Task<std::optional<LibraryRestoreResult>> restoring = m_model.restore(snapshot);
    const std::optional<LibraryRestoreResult> result = co_await restoring;
    // Without a result the dialog stays open and no message is shown.
    if (!result)
        co_return;
    m_close();
    messages.showMessage(QStringLiteral("Library restored. Safety copy saved to ") + result->safetyCopyPath);
}

// Takes the snapshot by value for the same reason as restore(). The row is not removed here: it
// goes when the model publishes a state with a new load count and showStatus() rebuilds the list.
OwnedTask<> CloudBackupDialog::remove(DeviceSnapshotSummary snapshot)
{
    Task<bool> asking = showDestructiveConfirmDialog(m_services.dialogs, this, backupConfirmRequest(removeConfirmation(snapshot, now())));
    const bool confirmed = co_await asking;
    if (!confirmed)
        co_return;
    Task<> removing = m_model.remove(snapshot);
    co_await removing;
}

void CloudBackupDialog::saveName()
{
    // Used by both the button and the Enter key. The text is passed on as typed, limited only by
    // the field's maximum length.
    fireAndForget(m_model.saveName(m_nameField->text()), QStringLiteral("cloud backup"));
}

Task<> showCloudBackupDialog(CloudBackupDialogServices services, QString userId)
{
    // The handlers below each hold a copy of this handle, and a call through one of them closes
    // the same dialog whose outcome is awaited at the end.
    ModalDialogClose<bool> close(services.dialogs);
    auto *content = new CloudBackupDialog(services, std::move(userId), [close] { close(std::nullopt); });
    auto *panel = new AlertDialogPanel(QStringLiteral("Cloud Backup"), content);
    auto *actions = new QWidget(panel);
    auto *row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(dialogCancelAction([close] { close(std::nullopt); }, QStringLiteral("Close"), {}, actions));
    // From here the button belongs to the action row, while the dialog keeps its pointer and goes
    // on enabling and disabling it from follow().
    content->backUpButton()->setParent(actions);
    row->addWidget(content->backUpButton());
    panel->setActions(actions);
    KeyboardDialogBindings::Options keys;
    keys.onCancel = [close] { close(std::nullopt); };
    // Goes through click(), so the key takes the same path as the mouse and does nothing while the
    // button is disabled: during a load, during an action or without a status.
    keys.onConfirm = [content] {
        if (content->backUpButton()->isEnabled())
            content->backUpButton()->click();
    };
    KeyboardDialogBindings::install(panel, keys);
    // Opened only when the actions and the key bindings are in place.
    close.open(panel);
    const DialogOutcome<std::optional<bool>> closed = close.outcome();
    // The value is not used, since closing passes nullopt here; the wait only keeps the caller
    // until the dialog is gone.
    co_await closed;
}
