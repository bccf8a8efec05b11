/*
 * Runs a modal dialog that edits either a comment or a section and hands back one optional result.
 * showAnnotateDialog builds the panel, opens it and awaits the outcome; the panel ends the dialog
 * by calling m_close with a result, or with none for cancel. The mode is fixed at construction by
 * whether the request has a section, and decides which fields exist. Pills and stepper write the
 * panel's members, which save reads along with the text field, so widgets and members must change
 * together.
 */
#include "screens/notes/annotate_dialog.h"

#include "common/async/after_frame.h"
#include "screens/notes/note_dialog_panel.h"
#include "shell/keyboard/dialog_actions.h"
#include "shell/keyboard/keyboard_dialog_bindings.h"
#include "shell/keyboard/modal_dialog_close.h"
#include "shell/keyboard/text_entry_shortcut_guard.h"
#include "shell/layouts/flow_row_layout.h"
#include "shell/widgets/choice_pill.h"
#include "shell/widgets/elided_label.h"
#include "shell/widgets/error_text_button.h"
#include "shell/widgets/sized_font.h"
#include "shell/widgets/stepper_control.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kPillSpacingPx = 4;
constexpr int kGroupGapPx = 14;
constexpr int kPreviewGapPx = 8;
constexpr double kPreviewPx = 11.5;
constexpr double kCoversValueWidthPx = 60;

// These arrays set which pills appear and in what order.
constexpr CommentStyle kCommentStyles[] = {CommentStyle::plain, CommentStyle::italic, CommentStyle::box};
constexpr SectionKind kSectionKinds[] = {SectionKind::verse, SectionKind::chorus, SectionKind::bridge, SectionKind::tab, SectionKind::grid};

QLineEdit *textField(const QString &text, QWidget *parent)
{
    auto *field = new QLineEdit(text, parent);
    field->setFont(sizedFont(field->font(), NoteDialogPanel::kFieldTextPx));
    TextEntryShortcutGuard::install(field, false);
    return field;
}

// The label above a field, 4 apart.
void addFieldLabel(const QString &text, QLineEdit *field, QVBoxLayout *fields)
{
    auto *label = new QLabel(text, field->parentWidget());
    // The label takes its parent and buddy from the field, so the field must be created first;
    // adding the label to the layout first still puts it above.
    label->setBuddy(field);
    fields->addWidget(label);
    fields->addSpacing(4);
}

// A wrapping row of pills, one per choice, the current one selected; a click chooses without
// selecting: the owner selects the chosen one.
template<typename Choice>
class ChoicePillRow {
public:
    // N is deduced from the array, so a longer list of choices needs no change here.
    template<std::size_t N>
    QWidget *build(const Choice (&choices)[N], QString (*labelOf)(Choice), Choice current, const std::function<void(Choice)> &choose,
                   QWidget *parent)
    {
        auto *row = new QWidget(parent);
        auto *flow = new FlowRowLayout(kPillSpacingPx, kPillSpacingPx, row);
        flow->setContentsMargins(0, 0, 0, 0);
        for (Choice choice : choices) {
            // choose is copied into the handler, since the reference passed to build may not
            // outlive the call.
            auto *pill = new ChoicePill(
                labelOf(choice), choice == current, [choose, choice] { choose(choice); }, {}, row);
            flow->addWidget(pill);
            // Kept for select(). The row owns the pills, so these pointers are valid only while
            // the row lives.
            m_pills.push_back({choice, pill});
        }
        return row;
    }

    void select(Choice chosen)
    {
        // Sets every pill, so exactly the pills matching the choice end up selected and the
        // previous one is cleared.
        for (const auto &[choice, pill] : m_pills)
            pill->setSelected(choice == chosen);
    }

private:
    std::vector<std::pair<Choice, ChoicePill *>> m_pills;
};

// The dialog's panel and its state: the style, the kind and the line count.
class AnnotatePanel final : public NoteDialogPanel {
public:
    // The title is computed from request before m_request takes it over, because the base class is
    // initialised first. In section mode kind and line count come from the section; in comment
    // mode they are placeholders, verse and 1.
    AnnotatePanel(AnnotateRequest request, std::function<void(std::optional<AnnotateResult>)> close)
        : NoteDialogPanel(annotateTitle(request.section ? AnnotateMode::section : AnnotateMode::comment, request.allowDeleteComment,
                                        request.section && request.section->isEditing),
                          0),
          m_request(std::move(request)), m_close(std::move(close)),
          m_mode(m_request.section ? AnnotateMode::section : AnnotateMode::comment), m_style(m_request.initialCommentStyle),
          m_kind(m_request.section ? m_request.section->kind : SectionKind::verse),
          m_lineCount(m_request.section ? m_request.section->lineCount : 1)
    {
        if (m_mode == AnnotateMode::comment)
            buildCommentFields();
        else
            buildSectionFields();

        DialogActionsOptions actions;
        actions.confirmLabel = QStringLiteral("Save");
        actions.confirmKey = DialogConfirmKey::CtrlEnter;
        actions.onCancel = [this] { m_close(std::nullopt); };
        actions.onConfirm = [this] { save(); };
        if (m_mode == AnnotateMode::comment && m_request.allowDeleteComment) {
            QPushButton *remove = errorTextButton(QStringLiteral("Delete"), QStringLiteral("deleteButton"));
            // Reads style and text at the moment of the click, so the result carries the current
            // edits and not the request's initial values.
            connect(remove, &QPushButton::clicked, this, [this] { m_close(deletedComment(m_style, m_text->text())); });
            actions.leading.push_back(remove);
        }
        // Section mode is chosen only when the request has a section, so the optional can be
        // dereferenced here.
        if (m_mode == AnnotateMode::section && m_request.section->isEditing) {
            QPushButton *remove = errorTextButton(QStringLiteral("Remove section"), QStringLiteral("removeSectionButton"));
            connect(remove, &QPushButton::clicked, this, [this] { m_close(removedSection(m_kind, m_lineCount)); });
            actions.leading.push_back(remove);
        }
        setActions(dialogActions(actions));
        // The keyboard gets the same two callbacks as the buttons, so both routes cancel and save
        // alike.
        KeyboardDialogBindings::install(this, {actions.onCancel, actions.onConfirm});
        // The constructor runs before the panel is opened, so the first extent is reported a frame
        // later rather than from here.
        runAfterFrame(this, [this] { notifyExtentPreview(); });
    }

    // Only the field of the current mode is created; the other pointer stays null.
    QLineEdit *focusField() const { return m_mode == AnnotateMode::comment ? m_text : m_label; }

private:
    void buildCommentFields()
    {
        QVBoxLayout *fields = this->fields();
        m_text = textField(m_request.initialCommentText, content());
        addFieldLabel(QStringLiteral("Comment"), m_text, fields);
        m_text->setObjectName(QStringLiteral("commentField"));
        connect(m_text, &QLineEdit::returnPressed, this, [this] { save(); });
        fields->addWidget(m_text);
        fields->addSpacing(kGroupGapPx);
        fields->addWidget(m_stylePills.build(
            kCommentStyles, commentStyleLabel, m_style, [this](CommentStyle style) { chooseStyle(style); }, content()));
    }

    void buildSectionFields()
    {
        QVBoxLayout *fields = this->fields();
        fields->addWidget(m_kindPills.build(
            kSectionKinds, sectionKindLabel, m_kind, [this](SectionKind kind) { chooseKind(kind); }, content()));
        fields->addSpacing(kGroupGapPx);
        // A section without a label starts with an empty field, which shows the placeholder.
        m_label = textField(m_request.section->label.value_or(QString()), content());
        addFieldLabel(QStringLiteral("Label (optional)"), m_label, fields);
        m_label->setObjectName(QStringLiteral("labelField"));
        m_label->setPlaceholderText(QStringLiteral("e.g. Verse 2"));
        connect(m_label, &QLineEdit::returnPressed, this, [this] { save(); });
        fields->addWidget(m_label);
        fields->addSpacing(kGroupGapPx);
        m_stepper = new StepperControl(stepperConfig(), content());
        fields->addWidget(m_stepper, 0, Qt::AlignLeft);
        fields->addSpacing(kPreviewGapPx);
        m_preview = new QWidget(content());
        auto *previewLines = new QVBoxLayout(m_preview);
        previewLines->setContentsMargins(0, 0, 0, 0);
        previewLines->setSpacing(0);
        fields->addWidget(m_preview);
        // Fills the preview for the starting line count; later changes go through setLineCount.
        showPreview();
    }

    // Built afresh for each count, since both the text and the available directions depend on it.
    StepperControl::Config stepperConfig()
    {
        const SectionEditorConfig &section = *m_request.section;
        StepperControl::Config config;
        config.label = QStringLiteral("Covers");
        config.valueText = coveredLinesText(m_lineCount);
        config.valueWidth = kCoversValueWidthPx;
        // At a limit the callback is left empty, so the count cannot step past it. With a range of
        // 1 to 4, a count of 1 gets only an increment, 4 only a decrement, and 2 both.
        if (section.minLineCount < m_lineCount)
            config.onDecrement = [this] { setLineCount(m_lineCount - 1); };
        if (m_lineCount < section.maxLineCount)
            config.onIncrement = [this] { setLineCount(m_lineCount + 1); };
        return config;
    }

    // Rebuilds the preview from scratch, one label per line, because the number of lines changes
    // with the count.
    void showPreview()
    {
        QLayout *lines = m_preview->layout();
        // takeAt only detaches the item from the layout. The label belongs to m_preview and would
        // stay on screen, so it is deleted as well as the item.
        while (QLayoutItem *item = lines->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        const QString text = m_request.section->previewText ? m_request.section->previewText(m_lineCount) : QString();
        // Splitting keeps empty pieces: "a\n\nb" gives three labels, and an empty text gives one
        // blank label.
        for (const QString &piece : text.split(u'\n')) {
            auto *line = new ElidedLabel(piece, m_preview);
            line->setFont(sizedFont(line->font(), kPreviewPx));
            line->setForegroundRole(QPalette::PlaceholderText); // on-surface-variant
            lines->addWidget(line);
        }
    }

    // The count is stored first because the three calls after it all read m_lineCount.
    void setLineCount(int count)
    {
        m_lineCount = count;
        m_stepper->setConfig(stepperConfig());
        showPreview();
        notifyExtentPreview();
    }

    void notifyExtentPreview()
    {
        // The callback is optional, and in comment mode there is no extent to report.
        if (m_mode == AnnotateMode::section && m_request.onSectionExtentPreview)
            m_request.onSectionExtentPreview(m_lineCount);
    }

    void chooseStyle(CommentStyle style)
    {
        m_style = style;
        m_stylePills.select(style);
    }

    void chooseKind(SectionKind kind)
    {
        m_kind = kind;
        m_kindPills.select(kind);
    }

    // Shared by the Save button, the keyboard binding and Enter in the text field.
    void save()
    {
        // The field of the other mode does not exist, so its value is passed as an empty string.
        const QString text = m_text ? m_text->text() : QString();
        const QString label = m_label ? m_label->text() : QString();
        // Without a result the dialog stays open and the user's input is kept.
        if (std::optional<AnnotateResult> result = saveAnnotation(m_mode, m_style, text, m_kind, label, m_lineCount))
            m_close(std::move(result));
    }

    // Must stay declared before the mode, style, kind and count, which are initialised from it in
    // declaration order.
    AnnotateRequest m_request;
    std::function<void(std::optional<AnnotateResult>)> m_close;
    AnnotateMode m_mode;
    CommentStyle m_style;
    SectionKind m_kind;
    int m_lineCount;
    QLineEdit *m_text = nullptr;
    QLineEdit *m_label = nullptr;
    StepperControl *m_stepper = nullptr;
    QWidget *m_preview = nullptr;
    ChoicePillRow<CommentStyle> m_stylePills;
    ChoicePillRow<SectionKind> m_kindPills;
};

} // namespace

Task<std::optional<AnnotateResult>> showAnnotateDialog(ModalLayerHost &host, AnnotateRequest request)
{
    const ModalDialogClose<AnnotateResult> close(host);
    // The panel keeps its own copy of close as a std::function.
    auto *panel = new AnnotatePanel(std::move(request), close);
    close.open(panel);
    // Focus is set after the panel has been opened, when it is part of the dialog layer.
    panel->focusField()->setFocus(Qt::OtherFocusReason);
    const DialogOutcome<std::optional<AnnotateResult>> outcome = close.outcome();
    co_return co_await outcome;
}
