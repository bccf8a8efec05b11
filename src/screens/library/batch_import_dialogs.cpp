/*
 * Takes a folder import from the choice of folder to the closing message. The last function awaits
 * each stage in turn: picking, scanning behind a delayed busy dialog, reviewing with ticks, then a
 * list of failures or a short message; a stage that yields nothing ends the flow. Each modal
 * dialog that is awaited reports through an outcome whose copies share one answer, so it must be
 * completed before the panel is closed. In the review a song is known by its index in the scanned
 * rows, while the list works with positions in the filtered view, and the code converts between
 * the two.
 */
#include "screens/library/batch_import_dialogs.h"

#include "common/async/fire_and_forget.h"
#include "common/errors.h"
#include "common/log.h"
#include "import/pick_import_folder.h"
#include "screen_models/library/batch_import_review.h"
#include "screens/library/tiles/art_list_row.h"
#include "shell/dialogs/alert_dialog.h"
#include "shell/keyboard/dialog_actions.h"
#include "shell/keyboard/dialog_outcome.h"
#include "shell/keyboard/keyboard_dialog_bindings.h"
#include "shell/keyboard/message_bar_host.h"
#include "shell/keyboard/modal_layer_host.h"
#include "shell/keyboard/route_stack.h"
#include "shell/keyboard/search_list_keys.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/library_empty_state.h"
#include "shell/widgets/metadata_pill.h"
#include "shell/widgets/progress_spinner.h"
#include "shell/widgets/sized_font.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using namespace std::chrono_literals;

// The busy dialog waits this long, so a scan that ends sooner shows no dialog at all.
constexpr std::chrono::milliseconds kScanDialogDelay = 300ms;
constexpr int kScanDialogWidthPx = 260;
constexpr int kScanSpinnerPx = 18;
constexpr qreal kScanSpinnerStrokePx = 2;
constexpr int kReviewWidthPx = 560;
constexpr int kReviewListHeightPx = 480;
constexpr int kReviewSearchWidthPx = 480;
constexpr int kTickPx = 20;
constexpr qreal kSmallTextPx = 12;
constexpr double kUnreadableOpacity = 0.5;
constexpr int kFailuresWidthPx = 420;
constexpr int kFailuresHeightPx = 320;
const QColor kDuplicateAmber(0xE0, 0x9B, 0x2D);
const QColor kUnreadableRed(0xE5, 0x48, 0x4D);

// A value that never changes: told once, at once.
template<typename T>
class ConstantWatched final : public Watched<T> {
public:
    explicit ConstantWatched(T value) : m_value(std::move(value)) {}
    // The callback runs before subscribe returns, so the caller must be ready for the value by
    // then. No later value can come, hence the empty subscription.
    [[nodiscard]] Subscription subscribe(typename Watched<T>::Callback callback) override
    {
        callback(m_value);
        return {};
    }
    // The object is ignored: the callback is not kept after this call, so there is no lifetime to
    // tie it to.
    void subscribe(QObject *, typename Watched<T>::Callback callback) override { callback(m_value); }

private:
    T m_value;
};

QLabel *smallLabel(const QString &text, QWidget *parent, std::optional<QColor> color = std::nullopt)
{
    auto *label = new QLabel(text, parent);
    // The texts include file names and error messages; as plain text, a name with angle brackets
    // is shown as it is and not read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(sizedFont(label->font(), kSmallTextPx));
    // A style sheet colour, since a list row sets its subtitle's palette.
    const QColor shown = color.value_or(label->palette().color(QPalette::PlaceholderText));
    // HexArgb keeps the alpha, which a placeholder colour may use; the opaque amber becomes
    // "#ffe09b2d".
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(shown.name(QColor::HexArgb)));
    return label;
}

// A dialog with one filled "OK" button that Esc, Enter and a click outside close too.
Task<> showOkDialog(ModalLayerHost &host, const QString &title, QWidget *content)
{
    DialogOutcome<bool> outcome;
    auto *panel = new AlertDialogPanel(title, content);
    panel->setObjectName(QStringLiteral("batchImportNotice"));
    ModalLayerHost *layers = &host;
    // Shared by the button, Esc, Enter and a click outside. The first one completes the outcome
    // and the rest return early, so the panel is not closed twice.
    auto close = [layers, panel, outcome] {
        if (outcome.isComplete())
            return;
        // Completed before closing, because closing can destroy the panel, and the destroyed
        // handler below would then answer first with false.
        outcome.complete(true);
        layers->closeModal(panel);
    };
    DialogActionsOptions actions;
    actions.confirmLabel = QStringLiteral("OK");
    actions.confirmTooltip = QStringLiteral("Close");
    actions.onConfirm = close;
    auto *row = new QWidget;
    auto *buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    QPushButton *ok = dialogConfirmButton(actions, row);
    ShortcutTooltip::attach(ok, QStringLiteral("Close"), QStringLiteral("Esc"));
    buttons->addWidget(ok);
    panel->setActions(row);
    KeyboardDialogBindings::Options keys;
    keys.onCancel = close;
    keys.onConfirm = close;
    keys.confirmOnEnter = true;
    KeyboardDialogBindings *bindings = KeyboardDialogBindings::install(panel, keys);
    // Covers a panel that goes away without close, for instance together with its parent; the
    // coroutine would otherwise wait forever.
    QObject::connect(panel, &QObject::destroyed, [outcome] { outcome.complete(false); });
    host.openModal(panel, ModalLayerHost::Options{false, close});
    bindings->takeFocus();
    const DialogOutcome<bool> answer = outcome;
    co_await answer;
}

Task<> showNoChartsFoundDialog(ModalLayerHost &host)
{
    auto *message = new QLabel(QStringLiteral("This folder has no files StageQuire can import. Supported: ") + supportedChartExtensionsText() +
                               QStringLiteral(".\n\nStageQuire only reads files directly inside the folder you pick, not in subfolders."));
    message->setObjectName(QStringLiteral("noChartsMessage"));
    message->setWordWrap(true);
    Task<> shown = showOkDialog(host, QStringLiteral("No chart files found"), message);
    co_await shown;
}

Task<> showImportFailuresDialog(ModalLayerHost &host, const BatchImportCommitResult &result)
{
    auto *list = new QWidget;
    auto *column = new QVBoxLayout(list);
    for (const BatchImportFailure &failure : result.failures) {
        auto *title = new QLabel(failure.title, list);
        title->setTextFormat(Qt::PlainText);
        column->addWidget(title);
        QLabel *error = smallLabel(describeException(failure.error), list, kUnreadableRed);
        error->setWordWrap(true);
        column->addWidget(error);
    }
    // Takes up the spare height, so a few failures stay together at the top.
    column->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("importFailures"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(list);
    scroll->setMaximumSize(kFailuresWidthPx, kFailuresHeightPx);
    // Read after the labels are added, since the size hint depends on them. A list 300 wide asks
    // for 300; one 700 wide is held at 420, where the error texts wrap.
    scroll->setMinimumWidth(std::min(kFailuresWidthPx, list->sizeHint().width()));
    Task<> shown = showOkDialog(host, batchImportFailuresTitle(result.imported, int(result.failures.size())), scroll);
    co_await shown;
}

// The scan's progress dialog; closing it by any means before the scan settled cancels the scan.
class ScanBusyDialog final : public QFrame {
public:
    // One callback serves Cancel, Esc and Enter, so pressing Enter during a scan also stops it.
    ScanBusyDialog(Clock &clock, std::function<void()> onClose)
    {
        setObjectName(QStringLiteral("scanBusyDialog"));
        setFrameShape(QFrame::StyledPanel);
        setFixedWidth(kScanDialogWidthPx);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(20, 18, 20, 14);
        auto *row = new QHBoxLayout;
        row->addWidget(new ProgressSpinner(clock, kScanSpinnerPx, kScanSpinnerStrokePx, this));
        m_text = new QLabel(QStringLiteral("Scanning folder..."), this);
        m_text->setObjectName(QStringLiteral("scanProgress"));
        row->addWidget(m_text, 1);
        column->addLayout(row);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(dialogCancelAction(onClose, QStringLiteral("Cancel"), {}, this));
        column->addLayout(buttons);
        KeyboardDialogBindings::Options keys;
        keys.onCancel = onClose;
        keys.onConfirm = onClose;
        keys.confirmOnEnter = true;
        KeyboardDialogBindings::install(this, keys)->takeFocus();
    }

    void setProgress(int done, int total) { m_text->setText(QStringLiteral("Reading %1 of %2...").arg(done).arg(total)); }

private:
    QLabel *m_text = nullptr;
};

// State shared by the delayed timer, the progress callback, the cancel check and the waiting
// coroutine, which run at different times. It is held by shared pointer, so a callback kept longer
// than the coroutine still finds it.
struct ScanFlow {
    bool cancelled = false;
    bool finished = false;
    bool settled = false;
    std::optional<std::pair<int, int>> progress;
    // Null until the delay has passed, and null again once the dialog is deleted.
    QPointer<ScanBusyDialog> dialog;
};

// The review dialog: the rows' ticks over the search-list picker, and the import.
class ReviewDialog final : public QObject {
public:
    ReviewDialog(PickerHost host, const QString &bandName, std::vector<BatchImportRow> rows, BatchImportAction import)
        : m_host(host), m_review(std::move(rows)), m_import(std::move(import))
    {
        SearchListPickerPanel::Options options;
        options.title = QStringLiteral("Import into ") + bandName;
        options.searchHint = QStringLiteral("Search title, artist, filename");
        options.dialogWidth = kReviewWidthPx;
        options.listHeight = kReviewListHeightPx;
        options.searchFieldWidth = kReviewSearchWidthPx;
        options.onKey = [this](const PickerKey &key) { return onKey(key); };
        options.onCancel = [this] { cancel(); };
        m_panel = new SearchListPickerPanel(std::move(options), host);
        m_panel->setObjectName(QStringLiteral("batchImportReview"));
        // The panel owns this object from here on, so the callbacks above and below can capture a
        // plain this. It also means that closing the panel ends this object's life.
        setParent(m_panel);

        DialogActionsOptions actions;
        actions.confirmLabel = m_review.importButtonText();
        actions.confirmKey = DialogConfirmKey::CtrlEnter;
        actions.confirmTooltip = QStringLiteral("Import selected songs");
        actions.cancelTooltip = QStringLiteral("Cancel import");
        actions.onCancel = [this] { cancel(); };
        actions.onConfirm = [this] { confirm(); };
        QWidget *row = dialogActions(actions);
        // Looked up by object name, so the names must match those that dialogActions gives;
        // refreshButtons uses both pointers without testing them.
        m_confirm = row->findChild<QPushButton *>(QStringLiteral("confirmButton"));
        m_cancel = row->findChild<QPushButton *>(QStringLiteral("cancelButton"));
        m_panel->setActions(row);

        // The picker's items are row indices, not rows: three rows give {0, 1, 2}. If a search
        // leaves only the second, the visible list is {1}, and position 0 stands for row 1.
        std::vector<int> indices(m_review.rows().size());
        for (int i = 0; i < int(indices.size()); ++i)
            indices[size_t(i)] = i;
        SearchListPickerDialog<int>::Args args;
        args.items = std::make_shared<ConstantWatched<std::vector<int>>>(std::move(indices));
        // The list passed in is ignored, as the review holds the rows and returns the matching
        // indices itself.
        args.filter = [this](const std::vector<int> &, const QString &query) { return m_review.visible(query); };
        args.headerBuilder = [this](const std::vector<int> &, const std::vector<int> &) {
            QLabel *counts = smallLabel(m_review.countsLine(), nullptr);
            counts->setObjectName(QStringLiteral("countsLine"));
            return counts;
        };
        args.emptyBuilder = [](const std::vector<int> &) {
            LibraryEmptyState::Args empty;
            empty.icon = LucideGlyph::search;
            empty.title = QStringLiteral("No matches");
            empty.takesFocusWhenShown = false;
            return new LibraryEmptyState(std::move(empty));
        };
        args.listBuilder = [this](const std::vector<int> &visible) { return listConfig(visible); };
        m_dialog = new SearchListPickerDialog<int>(*m_panel, std::move(args));
        // Started after m_dialog is assigned, because the row callbacks read the visible items
        // through that member.
        m_dialog->start();
        refreshButtons();
    }

    SearchListPickerPanel *panel() const { return m_panel; }
    const DialogOutcome<std::optional<BatchImportCommitResult>> &outcome() const { return m_outcome; }

    void open()
    {
        // Captures a copy of the outcome and not this object, which goes away with the panel. It
        // answers with no result if the panel is destroyed without close.
        QObject::connect(m_panel, &QObject::destroyed, [outcome = m_outcome] { outcome.complete(std::nullopt); });
        m_host.dialogs.openModal(m_panel, ModalLayerHost::Options{false, [self = QPointer<ReviewDialog>(this)] {
                                                                        if (self)
                                                                            self->cancel();
                                                                    }});
    }

private:
    void close(std::optional<BatchImportCommitResult> result)
    {
        if (m_outcome.isComplete())
            return;
        // Completed before closing: the panel's destroyed handler also completes the outcome, with
        // an empty value, and must not get there first with the import's result. Closing comes
        // last because it can delete this object.
        m_outcome.complete(std::move(result));
        m_host.dialogs.closeModal(m_panel);
    }

    // While the import runs the dialog cannot be closed by any means.
    void cancel()
    {
        if (!m_review.isImporting())
            close(std::nullopt);
    }

    void changed()
    {
        m_dialog->rebuild();
        refreshButtons();
    }

    void refreshButtons()
    {
        m_confirm->setText(m_review.importButtonText());
        m_confirm->setEnabled(m_review.canImport());
        m_cancel->setEnabled(!m_review.isImporting());
    }

    void toggleAt(std::optional<int> position)
    {
        // Turns a position in the filtered list into a row index. No pointer comes back when there
        // is no item there, such as an empty position when nothing is highlighted, and the call
        // then does nothing.
        if (const int *index = m_dialog->at(position)) {
            m_review.toggle(*index);
            changed();
        }
    }

    void confirm()
    {
        // The answer holds the indices to import. When it is empty nothing is started, and the
        // dialog stays open as it was.
        const std::optional<QSet<int>> chosen = m_review.beginImport();
        if (!chosen)
            return;
        // Runs after beginImport, so the buttons and rows already show the importing state when
        // the work starts.
        refreshButtons();
        m_dialog->rebuild();
        // The key and button callbacks cannot await, so the import runs on its own and reports
        // back by closing the dialog with its result.
        fireAndForget(runImport(*chosen), QStringLiteral("folder import"));
    }

    OwnedTask<> runImport(QSet<int> chosen)
    {
        // The import may keep this callback, so it checks through a guarded pointer that the
        // dialog still exists. Only the done count is passed on.
        BatchImportProgress progress = [self = QPointer<ReviewDialog>(this)](int done, int) {
            if (!self)
                return;
            self->m_review.setProgress(done);
            self->refreshButtons();
        };
        Task<BatchImportCommitResult> importing = m_import(std::move(chosen), progress);
        BatchImportCommitResult result = co_await importing;
        close(std::move(result));
    }

    bool onKey(const PickerKey &key)
    {
        // Consumes all keys that reach the handler during the import, so ticks cannot change under
        // the running work.
        if (m_review.isImporting())
            return true;
        const std::vector<int> &visible = m_dialog->visibleItems();
        return multiSelectPickerKeys<int>(
            key.press, key.highlightedIndex, key.listHasFocus, key.searchHasFocus, visible, [this] { confirm(); },
            [this](const std::vector<int> &) {
                // Hands over the query instead of the visible list; the review applies it to its
                // own rows, as the filter does.
                m_review.selectAllVisible(m_panel->query());
                changed();
            },
            [this](std::optional<int> position, const std::vector<int> &) { toggleAt(position); });
    }

    KeyboardListNavigator::Config listConfig(const std::vector<int> &visible)
    {
        KeyboardListNavigator::Config config;
        config.itemCount = static_cast<int>(visible.size());
        config.onOpen = [this](int position) {
            // A mouse or list activation does not come through onKey, so the import check is
            // needed here too.
            if (!m_review.isImporting())
                toggleAt(position);
        };
        // The identity is the row index, not the position: row 7 stays "7" when a search moves it
        // from position 7 to position 0, so its widget can be kept.
        config.itemIdentity = [this](int position) { return QString::number(m_dialog->visibleItems()[size_t(position)]); };
        config.itemBuilder = [this](QWidget *parent, int position, bool highlighted) { return row(parent, position, highlighted); };
        // A kept row needs just its highlight and tick brought up to date, since the other
        // contents come from the scanned row, which does not change. The cast relies on row()
        // building an ArtListRow.
        config.updateItem = [this](QWidget *item, int position, bool highlighted) {
            auto *row = static_cast<ArtListRow *>(item);
            row->setHighlighted(highlighted);
            if (auto *tick = row->findChild<QCheckBox *>())
                tick->setChecked(m_review.isTicked(m_dialog->visibleItems()[size_t(position)]));
        };
        return config;
    }

    QWidget *row(QWidget *parent, int position, bool highlighted)
    {
        const int index = m_dialog->visibleItems()[size_t(position)];
        const BatchImportRow &scanned = m_review.rows()[size_t(index)];
        const bool checkable = isBatchImportRowCheckable(scanned);
        // The row may be rebuilt by the toggle: nothing of it is used after. A row kept across a
        // search stands elsewhere than where it was built, so its scanned row is looked up where it is now.
        const auto tapped = [this, index, checkable] {
            // A local copy of the pointer, because the toggle may delete the row along with this
            // closure and its captures.
            ReviewDialog *self = this;
            const std::vector<int> &visible = self->m_dialog->visibleItems();
            // Finds where the row stands now: index 5 in {2, 5, 9} is position 1. A result equal
            // to the size means the row is filtered out, and the tap is dropped.
            const int at = static_cast<int>(std::find(visible.begin(), visible.end(), index) - visible.begin());
            if (!checkable || self->m_review.isImporting() || at == static_cast<int>(visible.size()))
                return;
            // Selects first, so the highlight follows the mouse, and while the position still fits
            // the list that toggleAt may rebuild.
            self->m_panel->list().select(at);
            self->toggleAt(at);
        };
        auto *tick = new QCheckBox;
        tick->setObjectName(QStringLiteral("rowTick"));
        tick->setFocusPolicy(Qt::NoFocus);
        tick->setChecked(m_review.isTicked(index));
        tick->setEnabled(checkable);
        connect(tick, &QCheckBox::clicked, this, [tapped, tick, this, index] {
            tapped();
            tick->setChecked(m_review.isTicked(index));
        });

        auto *details = new QWidget;
        auto *lines = new QVBoxLayout(details);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(1);
        lines->addWidget(smallLabel(scanned.fileName(), details));
        if (const std::optional<QString> tag = batchImportRowTag(scanned)) {
            // A tagged row that can still be ticked gets amber; one that cannot gets red and is
            // faded below.
            QLabel *tagLabel = smallLabel(*tag, details, checkable ? kDuplicateAmber : kUnreadableRed);
            tagLabel->setObjectName(QStringLiteral("rowTag"));
            lines->addWidget(tagLabel);
        }

        ArtListRow::Args args;
        args.art = tick;
        args.artSize = kTickPx;
        args.title = batchImportTitleLine(scanned);
        if (!scanned.formatLabel().isEmpty())
            args.titleBadge = new MetadataPill(scanned.formatLabel(), MetadataPill::Options{});
        args.subtitle = details;
        args.dense = true;
        args.highlighted = highlighted;
        args.onTap = tapped;
        auto *item = new ArtListRow(m_host.clock, std::move(args), parent);
        item->setObjectName(QStringLiteral("reviewRow"));
        if (!checkable) {
            auto *faded = new QGraphicsOpacityEffect(item);
            faded->setOpacity(kUnreadableOpacity);
            item->setGraphicsEffect(faded);
        }
        return item;
    }

    PickerHost m_host;
    BatchImportReview m_review;
    BatchImportAction m_import;
    DialogOutcome<std::optional<BatchImportCommitResult>> m_outcome;
    SearchListPickerPanel *m_panel = nullptr;
    SearchListPickerDialog<int> *m_dialog = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace

Task<std::optional<BatchImportScanResult>> runWithScanBusyDialog(PickerHost host, QPointer<QWidget> context, BatchImportScan scan)
{
    auto flow = std::make_shared<ScanFlow>();
    // Plain pointers are taken out of the host, so the timer callback captures them and not a
    // reference to this coroutine's parameter.
    ModalLayerHost *layers = &host.dialogs;
    Clock *clock = &host.clock;
    TimerHandle showing = host.clock.singleShot(kScanDialogDelay, [flow, layers, clock, context] {
        // Skips the dialog if the scan is over or the widget that asked for it is gone.
        if (flow->finished || !context)
            return;
        auto close = [flow, layers] {
            // Closing counts as a cancel only while the scan is unsettled. The scan is not
            // interrupted here; it learns of the cancel when it next asks isCancelled.
            if (!flow->settled)
                flow->cancelled = true;
            if (flow->dialog)
                layers->closeModal(flow->dialog);
        };
        flow->dialog = new ScanBusyDialog(*clock, close);
        // Progress reported during the delay is kept, so a dialog that appears after 12 of 40
        // files says so at once and not "Scanning folder...".
        if (flow->progress)
            flow->dialog->setProgress(flow->progress->first, flow->progress->second);
        layers->openModal(flow->dialog, ModalLayerHost::Options{false, {}});
    });
    BatchImportProgress onProgress = [flow](int done, int total) {
        flow->progress = std::make_pair(done, total);
        if (flow->dialog)
            flow->dialog->setProgress(done, total);
    };
    std::function<bool()> isCancelled = [flow] { return flow->cancelled; };
    std::optional<BatchImportScanResult> result;
    std::exception_ptr failure;
    try {
        Task<BatchImportScanResult> scanning = scan(onProgress, isCancelled);
        result = co_await scanning;
    } catch (...) {
        // Kept instead of handled here, so success and failure go through the same cleanup before
        // the error is thrown on.
        failure = std::current_exception();
    }
    // Set before the dialog is closed below, so that a close arriving from now on is not taken for
    // a cancel. The timer is then stopped in case the delay has not yet passed.
    flow->finished = true;
    flow->settled = true;
    showing.cancel();
    if (flow->dialog)
        layers->closeModal(flow->dialog);
    // The error comes before the cancel check: a scan that fails after being cancelled still
    // reports its error.
    if (failure)
        std::rethrow_exception(failure);
    // A scan may return rows despite the cancel, for example when it was nearly done; they are
    // dropped.
    if (flow->cancelled)
        co_return std::nullopt;
    co_return result;
}

Task<std::optional<BatchImportCommitResult>> showBatchImportReviewDialog(PickerHost host, QString bandName,
                                                                         std::vector<BatchImportRow> rows, BatchImportAction import)
{
    // Not deleted here: the constructor makes the dialog a child of its panel.
    auto *dialog = new ReviewDialog(host, bandName, std::move(rows), std::move(import));
    dialog->open();
    // Copied into the coroutine before waiting, because the dialog object can be gone by the time
    // the answer arrives.
    const DialogOutcome<std::optional<BatchImportCommitResult>> outcome = dialog->outcome();
    co_return co_await outcome;
}

OwnedTask<> showBatchImportDialog(QWidget *context, BatchImportDialogServices services, QString bandId, QString bandName, QString userId)
{
    MessageBarHost &messages = services.messages;
    Task<std::shared_ptr<ImportFolder>> picking = pickImportFolder(services.directories, context);
    const std::shared_ptr<ImportFolder> folder = co_await picking;
    if (!folder)
        co_return;
    FolderBatchImport *folderImport = &services.folderImport;
    // The two callbacks change places: the scan receives progress first, while scanFolderForImport
    // takes the cancel check first. The captured shared pointer keeps the folder alive during the
    // scan.
    BatchImportScan scan = [folderImport, bandId, folder](BatchImportProgress onProgress, std::function<bool()> isCancelled) {
        return folderImport->scanFolderForImport(bandId, folder, std::move(isCancelled), std::move(onProgress));
    };
    std::optional<BatchImportScanResult> scanned;
    try {
        Task<std::optional<BatchImportScanResult>> scanning = runWithScanBusyDialog(services.host, context, scan);
        // Three endings are told apart: an exception shows a message, an empty result means a
        // cancel and ends silently, and a result goes on, even with no rows.
        scanned = co_await scanning;
    } catch (...) {
        messages.showMessage(QStringLiteral("Import failed: ") + describeException(std::current_exception()));
        co_return;
    }
    if (!scanned)
        co_return;
    // Tests for no rows at all. A folder whose files are all unreadable still has rows and goes to
    // the review, where they cannot be ticked.
    if (scanned->rows.empty()) {
        Task<> notice = showNoChartsFoundDialog(services.host.dialogs);
        co_await notice;
        co_return;
    }
    // The capture copies the rows before they are moved into the review below. Both sides need the
    // same rows in the same order, since the chosen numbers are indices into them; building this
    // after the move would capture an emptied list.
    BatchImportAction import = [folderImport, bandId, rows = scanned->rows, userId](QSet<int> chosen, BatchImportProgress onProgress) {
        return folderImport->commitBatchImport(bandId, std::move(chosen), std::move(onProgress), rows, userId);
    };
    Task<std::optional<BatchImportCommitResult>> reviewing =
        showBatchImportReviewDialog(services.host, bandName, std::move(scanned->rows), std::move(import));
    const std::optional<BatchImportCommitResult> result = co_await reviewing;
    if (!result)
        co_return;
    // One failure is enough for the dialog, whose title gets both counts: 8 imported and 2 failed
    // opens the list, while 10 and 0 gives the short message below.
    if (!result->failures.empty()) {
        Task<> report = showImportFailuresDialog(services.host.dialogs, *result);
        co_await report;
        co_return;
    }
    messages.showMessage(QStringLiteral("Imported ") + songCountText(result->imported));
}
