/*
 * Lets the user edit a note's text and visibility in a modal panel and hands back a single
 * decision. Buttons and keys lead to the same few methods: toggleVisibility changes the state on
 * show, save asks saveNoteText whether the dialog may close, and closeAs leaves with another
 * action and the current text. Each way out goes through the close callback given to the panel.
 * The coroutine at the end opens the panel and awaits the outcome belonging to that callback.
 */
#include "screens/notes/note_editor_dialog.h"

#include "screens/notes/note_dialog_panel.h"
#include "screens/notes/note_icons.h"
#include "shell/keyboard/dialog_actions.h"
#include "shell/keyboard/key_scope.h"
#include "shell/keyboard/keyboard_dialog_bindings.h"
#include "shell/keyboard/modal_dialog_close.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/keyboard/text_entry_shortcut_guard.h"
#include "shell/widgets/error_text_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kFewestLines = 3;
constexpr int kMostLines = 8;
constexpr int kToggleIconPx = 18;

// The visibility toggle's face: a group for a band note, one person's outline for a private one.
class VisibilityButton final : public QToolButton {
public:
    explicit VisibilityButton(QWidget *parent) : QToolButton(parent)
    {
        setAutoRaise(true);
        setFixedSize(32, 32);
        setObjectName(QStringLiteral("visibilityToggle"));
    }
    // The icon is chosen from m_band while painting, so a change shows only after the update
    // requested here.
    void setBand(bool band)
    {
        m_band = band;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The base class paints the button's own face first; the icon must come after it or it
        // would be covered.
        QToolButton::paintEvent(event);
        QPainter painter(this);
        // Centres the icon: in the fixed 32 square an 18 icon leaves (32 - 18) / 2 = 7 on each
        // side.
        const QRectF icon((width() - kToggleIconPx) / 2.0, (height() - kToggleIconPx) / 2.0, kToggleIconPx, kToggleIconPx);
        const QColor color = palette().color(QPalette::ButtonText);
        if (m_band)
            paintGroupIcon(painter, icon, color);
        else
            paintPersonOutlineIcon(painter, icon, color);
    }

private:
    bool m_band = false;
};

// The dialog's panel and its state: the visibility shown and the error under the field.
class NoteEditorPanel final : public NoteDialogPanel {
public:
    // The base gets an empty title because the real one depends on the visibility. showVisibility
    // sets it at the end of this constructor, once m_field exists, since it writes the field's
    // placeholder too.
    NoteEditorPanel(const NoteEditorRequest &request, std::function<void(std::optional<NoteEditorResult>)> close)
        : NoteDialogPanel(QString(), 4), m_request(request), m_visibility(request.initialVisibility), m_close(std::move(close))
    {
        // Without the offer m_toggle stays null, which showVisibility relies on to skip the button
        // and its tooltip.
        if (request.offerBandVisibility) {
            m_toggle = new VisibilityButton(this);
            connect(m_toggle, &QToolButton::clicked, this, [this] { toggleVisibility(); });
            titleRow()->addWidget(m_toggle);
        }
        QWidget *content = this->content();
        QVBoxLayout *fields = this->fields();
        auto *label = new QLabel(QStringLiteral("Note"), content);
        fields->addWidget(label);
        m_field = new QPlainTextEdit(content);
        m_field->setObjectName(QStringLiteral("noteField"));
        QFont fieldFont = m_field->font();
        fieldFont.setPixelSize(NoteDialogPanel::kFieldTextPx);
        m_field->setFont(fieldFont);
        m_field->setPlainText(request.initial);
        // Tab moves the focus on to the next control instead of putting a tab character into the
        // note.
        m_field->setTabChangesFocus(true);
        // Connected after the initial text is set, so filling the field does not trigger it; the
        // constructor calls fitFieldHeight itself at the end.
        connect(m_field, &QPlainTextEdit::textChanged, this, [this] { fitFieldHeight(); });
        TextEntryShortcutGuard::install(m_field, false);
        fields->addWidget(m_field);
        m_error = new QLabel(content);
        m_error->setObjectName(QStringLiteral("noteError"));
        m_error->setTextFormat(Qt::PlainText);
        m_error->setStyleSheet(QStringLiteral("QLabel { color: palette(bright-text); }"));
        m_error->setWordWrap(true);
        m_error->hide();
        fields->addWidget(m_error);

        DialogActionsOptions actions;
        actions.confirmLabel = QStringLiteral("Save");
        actions.confirmKey = DialogConfirmKey::CtrlEnter;
        // These two callbacks are also handed to the key bindings below, so cancelling or saving
        // does the same by button and by key.
        actions.onCancel = [this] { m_close(std::nullopt); };
        actions.onConfirm = [this] { save(); };
        if (request.allowReanchor) {
            auto *reanchor = new QPushButton(QStringLiteral("Re-anchor..."));
            reanchor->setObjectName(QStringLiteral("reanchorButton"));
            reanchor->setFlat(true);
            reanchor->setAutoDefault(false);
            ShortcutTooltip::attach(reanchor, QStringLiteral("Pick a different chart line for this note"));
            connect(reanchor, &QPushButton::clicked, this, [this] { closeAs(NoteEditorAction::reanchor); });
            actions.leading.push_back(reanchor);
        }
        if (request.allowDelete) {
            QPushButton *remove = errorTextButton(QStringLiteral("Delete"), QStringLiteral("deleteButton"));
            connect(remove, &QPushButton::clicked, this, [this] { closeAs(NoteEditorAction::deleteNote); });
            actions.leading.push_back(remove);
        }
        setActions(dialogActions(actions));

        KeyboardDialogBindings::install(this, {actions.onCancel, actions.onConfirm});
        if (request.offerBandVisibility) {
            // Ctrl+E, and no other modifier, inside the dialog.
            KeyScope *scope = KeyScope::on(content);
            KeyMap keys;
            keys.bind(KeyCombination::ctrl(Qt::Key_E), IntentKind::ToggleNoteVisibility);
            scope->setKeyMap(std::move(keys));
            scope->setAction(IntentKind::ToggleNoteVisibility, Action::run([this] { toggleVisibility(); }));
        }
        showVisibility();
        fitFieldHeight();
    }

    QPlainTextEdit *field() const { return m_field; }

private:
    void toggleVisibility()
    {
        m_visibility = toggledNoteVisibility(m_visibility);
        showVisibility();
    }

    void showVisibility()
    {
        title()->setText(noteEditorTitle(m_request.title, m_request.bandTitle, m_visibility));
        m_field->setPlaceholderText(noteEditorHint(m_visibility));
        if (!m_toggle)
            return;
        m_toggle->setBand(m_visibility == NoteVisibility::Band);
        // The tooltip's text follows the visibility, so the old one is removed before the new one
        // is attached; otherwise they would pile up on the button. The QPointer is null on the
        // first call, and turns null if the tooltip is destroyed elsewhere, and deleting null does
        // nothing.
        delete m_tooltip;
        m_tooltip = ShortcutTooltip::attach(m_toggle, noteVisibilityToggleTooltip(m_visibility), QStringLiteral("Ctrl+E"));
    }

    // Sizes the field by its displayed lines, so a wrapped paragraph counts once for each line it
    // takes. A block not laid out yet reports no lines and counts as one. The count is held
    // between 3 and 8: one line still gets the height of 3, 5 lines get 5, and 12 get 8, with the
    // rest reached by scrolling. The frame, the document margins and 20 more are added on top.
    void fitFieldHeight()
    {
        const QFontMetrics metrics(m_field->font());
        int lines = 0;
        for (QTextBlock block = m_field->document()->begin(); block.isValid(); block = block.next())
            lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
        const int frame = 2 * m_field->frameWidth() + int(m_field->document()->documentMargin() * 2) + 20;
        m_field->setFixedHeight(std::clamp(lines, kFewestLines, kMostLines) * metrics.lineSpacing() + frame);
    }

    // Closes with whatever result the outcome carries, which may be none. Otherwise the dialog
    // stays open with the text untouched and shows the error; it is dereferenced without a test,
    // so an outcome that does not close must carry one.
    void save()
    {
        const NoteSaveOutcome outcome = saveNoteText(m_field->toPlainText(), m_visibility);
        if (outcome.closes) {
            m_close(outcome.result);
            return;
        }
        m_error->setText(*outcome.error);
        m_error->show();
    }

    // Takes the field's text as it stands, without passing it through saveNoteText, so edits made
    // before choosing the action travel with it, even an empty text.
    void closeAs(NoteEditorAction action) { m_close(NoteEditorResult{action, m_field->toPlainText(), m_visibility}); }

    // Kept as a copy because both titles are needed again at each toggle, long after the
    // constructor's argument has gone.
    NoteEditorRequest m_request;
    NoteVisibility m_visibility;
    std::function<void(std::optional<NoteEditorResult>)> m_close;
    VisibilityButton *m_toggle = nullptr;
    QPointer<ShortcutTooltip> m_tooltip;
    QPlainTextEdit *m_field = nullptr;
    QLabel *m_error = nullptr;
};

} // namespace

// The request is taken by value so that the coroutine frame owns it; a reference could dangle once
// the caller moves on.
Task<std::optional<NoteEditorResult>> showNoteEditorDialog(ModalLayerHost &host, NoteEditorRequest request)
{
    const ModalDialogClose<NoteEditorResult> close(host);
    auto *panel = new NoteEditorPanel(request, close);
    close.open(panel);
    // Gives the field the focus from the start, so typing reaches it without a click.
    panel->field()->setFocus(Qt::OtherFocusReason);
    const DialogOutcome<std::optional<NoteEditorResult>> outcome = close.outcome();
    co_return co_await outcome;
}
