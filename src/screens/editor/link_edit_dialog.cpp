/*
 * Runs a modal form for editing one link and hands its result to an awaiting caller. The form owns
 * the link model: typing goes into the model, and the model's change callback redraws the notes
 * and the preview. Save, cancel, Enter and the destruction of the dialog all feed one outcome,
 * which the coroutine awaits at its end. The clipboard is looked at once, after the first frame,
 * and fills the field only if it is still empty.
 */
#include "screens/editor/link_edit_dialog.h"

#include "common/async/after_frame.h"
#include "screen_models/editor/clipboard_text.h"
#include "screens/editor/link_preview_row.h"
#include "shell/dialogs/form_dialog.h"
#include "shell/keyboard/dialog_outcome.h"
#include "shell/keyboard/modal_layer_host.h"
#include "shell/keyboard/text_entry_shortcut_guard.h"
#include "shell/widgets/sized_font.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int kLinkDialogWidthPx = 420;
constexpr qreal kNoteTextPx = 12;

// The dialog's body: the field, its notes and the preview over the dialog's model.
class LinkEditForm final : public QWidget {
public:
    LinkEditForm(const LinkEditDialogServices &services, const LinkEditRequest &request)
        : m_model(request.kind, request.initial,
                  {services.clock, services.spotify, services.youtube, [this] { refresh(); }})
    {
        setObjectName(QStringLiteral("linkEditForm"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        auto *label = new QLabel(request.title, this);
        m_field = new QLineEdit(request.initial, this);
        m_field->setObjectName(QStringLiteral("linkField"));
        m_field->setPlaceholderText(request.hint);
        label->setBuddy(m_field);
        m_pasted = new QLabel(QStringLiteral("Pasted from clipboard"), this);
        m_pasted->setObjectName(QStringLiteral("pastedNote"));
        m_pasted->setFont(sizedFont(m_pasted->font(), kNoteTextPx));
        m_pasted->setForegroundRole(QPalette::PlaceholderText);
        m_warning = new QLabel(this);
        m_warning->setObjectName(QStringLiteral("linkWarning"));
        m_warning->setFont(sizedFont(m_warning->font(), kNoteTextPx));
        m_warning->setStyleSheet(QStringLiteral("QLabel { color: #B3261E; }"));
        m_preview = new LinkPreviewRow(services.clock, services.art, this);
        column->addWidget(label);
        column->addWidget(m_field);
        column->addWidget(m_pasted);
        column->addWidget(m_warning);
        column->addWidget(m_preview);
        // The notes and the preview keep their room while hidden, so the dialog opens at its full height.
        for (QWidget *line : {static_cast<QWidget *>(m_pasted), static_cast<QWidget *>(m_warning), static_cast<QWidget *>(m_preview)}) {
            QSizePolicy policy = line->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            line->setSizePolicy(policy);
        }
        TextEntryShortcutGuard::install(m_field, false);
        // Only the model is told here; the redraw comes through the callback it was given, so
        // typing and finished look-ups share one path.
        connect(m_field, &QLineEdit::textChanged, this, [this](const QString &text) { m_model.setText(text); });
        // Gives the notes and the preview their first visibility, which has to wait until they all
        // exist.
        refresh();
    }

    QLineEdit *field() const { return m_field; }
    LinkEditModel &model() { return m_model; }

    // After the first frame: a link of the kind on the clipboard fills a dialog opened empty.
    void checkClipboard()
    {
        // Text typed before the first frame ended is left alone, as is a model that doesn't read
        // the clipboard.
        if (!m_model.readsClipboard() || !m_field->text().isEmpty())
            return;
        if (m_model.pasteFromClipboard(readClipboardText())) {
            // The model already holds the pasted link, so the field is filled silently; otherwise
            // textChanged would hand the same text back through setText() as if it had been typed.
            const QSignalBlocker quiet(m_field);
            m_field->setText(m_model.text());
        }
        refresh();
    }

private:
    void refresh()
    {
        // A look-up may answer while the model is still being made.
        if (m_preview == nullptr)
            return;
        m_pasted->setVisible(m_model.showsPastedNote());
        const std::optional<QString> warning = m_model.warning();
        m_warning->setText(warning.value_or(QString()));
        m_warning->setVisible(warning.has_value());
        m_preview->setVisible(m_model.showsPreviewRow());
        m_preview->setPreview(m_model.preview());
    }

    LinkEditModel m_model;
    QLineEdit *m_field = nullptr;
    QLabel *m_pasted = nullptr;
    QLabel *m_warning = nullptr;
    LinkPreviewRow *m_preview = nullptr;
};

} // namespace

// Services and request are taken by value so that they live in the coroutine's frame through the
// wait. The references inside the services must still outlive the dialog.
Task<std::optional<QString>> showLinkEditDialog(LinkEditDialogServices services, LinkEditRequest request)
{
    auto *form = new LinkEditForm(services, request);
    // The handlers below capture copies of this while the last line awaits the original, so the
    // copies must share one completion.
    DialogOutcome<std::optional<QString>> outcome;
    ModalLayerHost *layers = &services.dialogs;
    // The close function is part of the options the dialog is made from, so it exists before the
    // dialog does. It reaches the dialog through this shared pointer, filled in once the dialog is
    // made; the QPointer inside turns null when the dialog is destroyed.
    auto dialogRef = std::make_shared<QPointer<FormDialog>>();
    auto close = [layers, dialogRef, outcome](std::optional<QString> result) {
        if (outcome.isComplete())
            return;
        // Completed before the layer closes: closing can destroy the dialog, and the destroyed
        // handler would then get in first with a cancelled result.
        outcome.complete(std::move(result));
        if (*dialogRef)
            layers->closeModal(*dialogRef);
    };
    // Guarded because the save handler and the after-frame callback may run once the form is gone.
    QPointer<LinkEditForm> body = form;
    auto save = [close, body] {
        if (body)
            close(body->model().save());
    };

    FormDialog::Options options;
    options.title = request.title;
    options.body = form;
    options.onCancel = [close] { close(std::nullopt); };
    options.onConfirm = save;
    options.confirmLabel = QStringLiteral("Save");
    options.confirmKey = DialogConfirmKey::CtrlEnter;
    options.canCancel = true;
    options.width = kLinkDialogWidthPx;
    auto *dialog = new FormDialog(std::move(options), services.dialogs.windowSize());
    *dialogRef = dialog;
    // Enter in the field saves too, beside the dialog's Ctrl+Enter. The form is the context
    // object, so the connection ends with it.
    QObject::connect(form->field(), &QLineEdit::returnPressed, form, save);
    // A dialog torn down without Save or Cancel counts as cancelled; without this the awaiting
    // coroutine would never resume.
    QObject::connect(dialog, &QObject::destroyed, [outcome] { outcome.complete(std::nullopt); });
    dialog->open(services.dialogs);
    form->field()->setFocus(Qt::OtherFocusReason);
    runAfterFrame(form, [body] {
        if (body)
            body->checkClipboard();
    });
    co_return co_await outcome;
}
