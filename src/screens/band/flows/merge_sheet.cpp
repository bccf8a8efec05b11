/*
 * Builds the merge sheet's content and asks the question with it. The content and the asking
 * coroutine share one model: a click on a pill changes the target in the model, follow() redraws
 * everything from it, and after a yes the coroutine reads the target from the same model.
 */
#include "screens/band/flows/merge_sheet.h"

#include "shell/dialogs/alert_dialog.h"
#include "shell/keyboard/dialog_confirm_key.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/layouts/flow_row_layout.h"
#include "shell/widgets/choice_pill.h"
#include "shell/widgets/sized_font.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Band names come from other people: drawn as written, never as markup.
QLabel *mergeSheetText(const QString &text, QWidget *parent, bool small)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (small) {
        label->setFont(sizedFont(label->font(), MergeSheetContent::kSmallTextPx));
        label->setForegroundRole(QPalette::PlaceholderText);
    }
    return label;
}

} // namespace

MergeSheetContent::MergeSheetContent(std::shared_ptr<MergeSheetModel> model, QWidget *parent) : QWidget(parent), m_model(std::move(model))
{
    setObjectName(QStringLiteral("mergeSheet"));
    setFixedWidth(kWidthPx);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(mergeSheetText(m_model->body(), this, false));
    if (m_model->showsTargetPills()) {
        auto *pills = new QWidget(this);
        auto *wrap = new FlowRowLayout(kPillGapPx, kPillGapPx, pills);
        wrap->setContentsMargins(0, 0, 0, 0);
        const std::vector<Band> &targets = m_model->offer().targets;
        // A target's position in the offer is also its pill's position in m_pills, and follow()
        // relies on that. With a target index of 1 among three bands, only the second pill is
        // selected.
        for (int i = 0; i < static_cast<int>(targets.size()); ++i) {
            // The click changes only the model. follow() then sets the selection of all pills, so
            // the earlier one is cleared as well.
            auto *pill = new ChoicePill(targets[i].name(), i == m_model->targetIndex(), [this, i] {
                m_model->chooseTarget(i);
                follow();
            });
            pill->setObjectName(QStringLiteral("mergeTarget"));
            wrap->addWidget(pill);
            m_pills.push_back(pill);
        }
        column->addWidget(pills);
    }
    m_matchLine = mergeSheetText(QString(), this, true);
    m_matchLine->setObjectName(QStringLiteral("mergeMatchLine"));
    column->addWidget(m_matchLine);
    column->addWidget(mergeSheetText(MergeSheetModel::moveLine(), this, true));
    // showLocalBandMergeSheet() creates the content without a parent, so this first call finds no
    // dialog above it. The first confirm label therefore comes from the AlertSpec, and later calls
    // update it.
    follow();
}

void MergeSheetContent::follow()
{
    for (int i = 0; i < static_cast<int>(m_pills.size()); ++i)
        m_pills[i]->setSelected(i == m_model->targetIndex());
    // Without a match line the label is hidden, so it leaves no empty row in the column.
    const std::optional<QString> matches = m_model->matchLine();
    m_matchLine->setText(matches.value_or(QString()));
    m_matchLine->setVisible(matches.has_value());
    // The dialog's confirm button names the current target.
    for (QWidget *up = parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto *panel = qobject_cast<AlertDialogPanel *>(up)) {
            if (auto *confirm = panel->findChild<QPushButton *>(QStringLiteral("confirmButton"))) {
                confirm->setText(m_model->confirmLabel());
                // The old tooltip names the previous target and has to go before a new one is
                // attached, or each click on a pill would add another to the button. Deleting null
                // is harmless if there is none.
                delete confirm->findChild<ShortcutTooltip *>(QString(), Qt::FindDirectChildrenOnly);
                ShortcutTooltip::attach(confirm, m_model->confirmTooltip(), keysText(DialogConfirmKey::ConsentY));
            }
            break;
        }
    }
}

Task<std::optional<Band>> showLocalBandMergeSheet(ModalLayerHost &host, Clock &clock, QString preferredTargetId,
                                                  LocalBandMergeOffer offer)
{
    // Shared between the sheet's content and this coroutine, so the chosen target can still be
    // read after the dialog has closed and its content is gone.
    auto model = std::make_shared<MergeSheetModel>(std::move(offer), preferredTargetId);
    AlertSpec sheet;
    sheet.title = model->title();
    sheet.content = new MergeSheetContent(model);
    sheet.actions.cancelLabel = QStringLiteral("Keep separate");
    sheet.actions.confirmLabel = model->confirmLabel();
    sheet.actions.confirmTooltip = model->confirmTooltip();
    sheet.actions.confirmKey = DialogConfirmKey::ConsentY;
    sheet.keys.consent = true;
    sheet.keys.armDelay = std::chrono::milliseconds(MergeSheetModel::kConsentDelayMs);
    sheet.keys.clock = &clock;
    sheet.keys.autofocus = true;
    Task<bool> asking = showAlert(host, std::move(sheet));
    const bool merging = co_await asking;
    if (!merging)
        co_return std::nullopt;
    co_return model->target();
}
