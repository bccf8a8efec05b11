/*
 * Builds one line of chart controls from a configuration: scrollable pills at the start, and at
 * the end the song position, transpose and capo steppers, save button and a caller-supplied
 * widget. setConfig discards the previous controls and creates new ones, so the widgets hold no
 * state worth keeping between configurations. It then shows them and calls fitRight, which
 * measures the end part and decides whether it sits beside the pills or beneath them. Resizing
 * repeats just that last step. Clicks go straight to the callbacks in the configuration.
 */
#include "ui/chart_view/chart_control_row.h"

#include "keyboard/shortcut_tooltip.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/metadata_pill.h"
#include "ui/widgets/sized_font.h"
#include "ui/widgets/stepper_control.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

constexpr int kControlRowMarginPx = 8;
constexpr int kControlRowPillGapPx = 6;
constexpr int kControlRowClusterGapPx = 6;
constexpr qreal kControlRowPositionTextPx = 12.5;
constexpr qreal kControlRowBreakTextPx = 11;
constexpr int kControlChipRadiusPx = 7;
constexpr int kKeyWarningIconPx = 13;
constexpr IconButtonStyle kSequenceStepButtonStyle{26, 16, 6};
constexpr IconButtonStyle kKeyWarningButtonStyle{20, kKeyWarningIconPx, 4};

// A raised box with a thin outline around one stepper.
QFrame *controlChip(QWidget *parent)
{
    auto *chip = new QFrame(parent);
    chip->setObjectName(QStringLiteral("controlChip"));
    // The id selector confines the box to this frame. A rule without it would also apply to the
    // stepper and button inside, giving them borders of their own. The name set above must match
    // it.
    chip->setStyleSheet(QStringLiteral("#controlChip { background: palette(alternate-base); border: 1px solid palette(mid); border-radius: %1px; }")
                            .arg(kControlChipRadiusPx));
    auto *layout = new QHBoxLayout(chip);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(2);
    return chip;
}

// Both buttons share one callback, which receives a direction, -1 or +1, and not a new value. The
// value arrives as finished text, so no range check or arithmetic happens here.
StepperControl *chartStepper(const QString &label, const QString &value, std::function<void(int)> onStep, const QString &downTip,
                        const QString &upTip, const QString &downKeys, const QString &upKeys, QWidget *parent)
{
    StepperControl::Config config;
    config.label = label;
    config.valueText = value;
    config.onDecrement = [onStep] { onStep(-1); };
    config.onIncrement = [onStep] { onStep(+1); };
    config.decrementTooltip = downTip;
    config.incrementTooltip = upTip;
    config.decrementKeys = downKeys;
    config.incrementKeys = upKeys;
    config.valueWidth = ChartControlRow::kStepperValueWidthPx;
    config.compact = true;
    return new StepperControl(config, parent);
}

QWidget *controlRowDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    // A plain frame line is drawn in the widget's foreground role, so this gives the divider the
    // same palette colour as the chip outlines.
    line->setForegroundRole(QPalette::Mid);
    line->setFixedHeight(22);
    return line;
}

} // namespace

ChartControlRow::ChartControlRow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chartControlRow"));
    // Kept in m_rowLayout because fitRight later turns its direction to put the end part under the
    // pills.
    auto *row = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_rowLayout = row;
    row->setContentsMargins(kControlRowMarginPx, 4, kControlRowMarginPx, 4);
    row->setSpacing(kControlRowClusterGapPx);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("pillScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The strip fills the area when there is space and runs past its edge when there is not. The
    // pills therefore do not force a minimum width on the whole row.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    m_pills = new QWidget(scroll);
    m_pills->setObjectName(QStringLiteral("pillStrip"));
    m_pillLayout = new QHBoxLayout(m_pills);
    m_pillLayout->setContentsMargins(0, 0, 0, 0);
    m_pillLayout->setSpacing(kControlRowPillGapPx);
    scroll->setWidget(m_pills);
    // Stretch 1 here against 0 for the end part gives spare width to the pills.
    row->addWidget(scroll, 1);

    m_right = new QWidget(this);
    m_right->setObjectName(QStringLiteral("rowEnd"));
    m_rightLayout = new QHBoxLayout(m_right);
    m_rightLayout->setContentsMargins(0, 0, 0, 0);
    m_rightLayout->setSpacing(kControlRowClusterGapPx);
    row->addWidget(m_right, 0, Qt::AlignRight);
}

// Empties both layouts and forgets the controls in them. It has to run before new ones are added,
// or old and new would stand side by side.
void ChartControlRow::clear()
{
    for (QHBoxLayout *layout : {m_pillLayout, m_rightLayout}) {
        while (QLayoutItem *item = layout->takeAt(0)) {
            // A layout item does not own its widget, so both are deleted. For the stretch after
            // the pills widget() is null, and deleting null does nothing. Steppers and the warning
            // button go with the chip that is their parent.
            delete item->widget();
            delete item;
        }
    }
    // These pointed into the widgets just deleted. fitRight reads the stepper pointers, so a
    // configuration without steppers must leave them null.
    m_saveButton = nullptr;
    m_transpose = nullptr;
    m_capo = nullptr;
    m_keyWarning = nullptr;
}

// The configuration is taken by value, which lets the pill callbacks be moved out of it. Controls
// appear in the order they are added here, so moving a block of this method moves its controls on
// screen.
void ChartControlRow::setConfig(Config config)
{
    clear();
    for (Pill &pill : config.pills) {
        MetadataPill::Options options;
        options.icon = pill.icon;
        options.onTap = std::move(pill.onTap);
        options.tooltip = pill.tooltip;
        options.tooltipKeys = pill.keys;
        options.warning = pill.warning;
        auto *view = new MetadataPill(pill.label, std::move(options), m_pills);
        view->setObjectName(pill.name);
        m_pillLayout->addWidget(view);
    }
    // Packs the pills to the left. It is added again each time because clear removes it with them.
    m_pillLayout->addStretch(1);

    if (config.sequence) {
        Sequence &sequence = *config.sequence;
        auto *cluster = new QWidget(m_right);
        cluster->setObjectName(QStringLiteral("sequenceCluster"));
        auto *layout = new QHBoxLayout(cluster);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        if (sequence.stepButtons) {
            auto *previous = new IconButton(LucideGlyph::arrowLeft, kSequenceStepButtonStyle, cluster);
            previous->setObjectName(QStringLiteral("previousSong"));
            // At either end of the sequence the button is disabled, not left out, so the position
            // label keeps its place while stepping through songs.
            previous->setEnabled(sequence.hasPrevious);
            ShortcutTooltip::attach(previous, QStringLiteral("Previous song"), QStringLiteral("Left"));
            // The cluster is the connection's context object, so the connection ends when clear
            // deletes the cluster.
            connect(previous, &QAbstractButton::clicked, cluster, sequence.onPrevious);
            layout->addWidget(previous);
        }
        auto *position = new QLabel(sequence.positionLabel, cluster);
        position->setObjectName(QStringLiteral("positionLabel"));
        position->setFont(sizedFont(position->font(), kControlRowPositionTextPx, QFont::DemiBold));
        layout->addWidget(position);
        if (sequence.stepButtons) {
            auto *next = new IconButton(LucideGlyph::chevronRight, kSequenceStepButtonStyle, cluster);
            next->setObjectName(QStringLiteral("nextSong"));
            next->setEnabled(sequence.hasNext);
            ShortcutTooltip::attach(next, QStringLiteral("Next song"), QStringLiteral("Right"));
            connect(next, &QAbstractButton::clicked, cluster, sequence.onNext);
            layout->addWidget(next);
        }
        if (sequence.upcomingBreak) {
            // The caption is the break's own text plus a suffix: "Interval" reads "Interval next".
            auto *upcoming = new QLabel(*sequence.upcomingBreak + QStringLiteral(" next"), cluster);
            upcoming->setObjectName(QStringLiteral("upcomingBreak"));
            QFont font = sizedFont(upcoming->font(), kControlRowBreakTextPx);
            font.setItalic(true);
            upcoming->setFont(font);
            layout->addWidget(upcoming);
        }
        m_rightLayout->addWidget(cluster);
    }

    if (config.steppers) {
        Steppers &steppers = *config.steppers;
        QFrame *transposeChip = controlChip(m_right);
        // Added before the stepper so that it stands to its left inside the same chip. Without a
        // warning m_keyWarning stays null from clear.
        if (steppers.keyWarning) {
            auto *warning = new IconButton(LucideGlyph::circleAlert, kKeyWarningButtonStyle, transposeChip);
            warning->setObjectName(QStringLiteral("transposeKeyWarning"));
            warning->setIconColor(palette().color(QPalette::BrightText));
            ShortcutTooltip::attach(warning, *steppers.keyWarning, QStringLiteral("K"));
            connect(warning, &QAbstractButton::clicked, transposeChip, steppers.onKeyWarning);
            transposeChip->layout()->addWidget(warning);
            m_keyWarning = warning;
        }
        m_transpose = chartStepper(QStringLiteral("Transpose"), steppers.transposeText, steppers.onTranspose, QStringLiteral("Transpose down"),
                              QStringLiteral("Transpose up"), QStringLiteral("Shift -"), QStringLiteral("Shift +"), transposeChip);
        m_transpose->setObjectName(QStringLiteral("transposeStepper"));
        transposeChip->layout()->addWidget(m_transpose);
        m_rightLayout->addWidget(transposeChip);
        QFrame *capoChip = controlChip(m_right);
        m_capo = chartStepper(QStringLiteral("Capo"), steppers.capoText, steppers.onCapo, QStringLiteral("Capo down"), QStringLiteral("Capo up"),
                         QStringLiteral("Ctrl -"), QStringLiteral("Ctrl +"), capoChip);
        m_capo->setObjectName(QStringLiteral("capoStepper"));
        capoChip->layout()->addWidget(m_capo);
        m_rightLayout->addWidget(capoChip);
        m_rightLayout->addWidget(controlRowDivider(m_right));
    }

    if (config.save) {
        // One flag decides text, enabled state and wiring. When nothing has changed the button
        // stays as a disabled status label, with no tooltip or click handler attached.
        const bool dirty = config.save->dirty;
        m_saveButton = new QPushButton(dirty ? QStringLiteral("Save transpose/capo") : QStringLiteral("Transpose/capo saved"), m_right);
        m_saveButton->setObjectName(QStringLiteral("saveTransposeCapo"));
        m_saveButton->setEnabled(dirty);
        m_saveButton->setFocusPolicy(Qt::NoFocus);
        if (dirty) {
            ShortcutTooltip::attach(m_saveButton, QStringLiteral("Save transpose/capo"), QStringLiteral("Ctrl+S"));
            connect(m_saveButton, &QPushButton::clicked, m_saveButton, config.save->onSave);
        }
        m_rightLayout->addWidget(m_saveButton);
    }
    if (config.trailing) {
        // The builder receives the end part as parent and may return null to add nothing. A widget
        // it returns belongs to this row from then on and is deleted by the next clear.
        if (QWidget *trailing = config.trailing(m_right))
            m_rightLayout->addWidget(trailing);
    }
    // Shown now rather than when the layout gets round to it, so the row is measured with them.
    for (QHBoxLayout *layout : {m_pillLayout, m_rightLayout}) {
        // Layouts leave hidden widgets out of their size hints, and a child added to a visible
        // parent starts hidden. Polishing first applies the final style and font, which the hints
        // depend on. The stretch has no widget and is skipped.
        for (int i = 0; i < layout->count(); ++i) {
            if (QWidget *control = layout->itemAt(i)->widget()) {
                control->ensurePolished();
                control->show();
            }
        }
    }
    // Called directly because new controls can change the width needed without the row itself
    // being resized.
    fitRight();
}

void ChartControlRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitRight();
}

// The end of the row keeps room for the pills beside it; when its controls need more than that,
// they move to a line of their own under the pills rather than being squeezed.
void ChartControlRow::fitRight()
{
    // Drops the cached size hint, so the measurements below see the current controls.
    m_rightLayout->invalidate();
    // Width left after both margins and the gap between the two parts: a 400 px row gives 400 - 16
    // - 6 = 378.
    const int room = width() - 2 * kControlRowMarginPx - kControlRowClusterGapPx;
    // Too narrow even for a line of their own: the steppers go without their captions, which
    // their buttons' tooltips still name.
    // (Each new configuration brings the captions back.)
    for (StepperControl *control : {m_transpose, m_capo}) {
        // Transpose loses its caption first, and Capo only if that was not enough. With room 378
        // and an end part of 420, a caption that frees 50 px brings it to 370 and Capo keeps its
        // own. The two steppers are created together, so a null one means there are none.
        if (control == nullptr || m_right->sizeHint().width() <= room)
            break;
        // Starts from the stepper's current configuration, so value, callbacks and tooltips
        // survive and just the caption is cleared.
        StepperControl::Config config = control->config();
        config.label.clear();
        control->setConfig(std::move(config));
        m_rightLayout->invalidate();
    }
    // Sharing the line takes more than fitting: kRightMinRoomPx must remain for the pills. With
    // room 378, the end part stays beside them while its width plus that reserve is at most 378.
    const bool oneLine = m_right->sizeHint().width() + kRightMinRoomPx <= room;
    m_rowLayout->setDirection(oneLine ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_rowLayout->setAlignment(m_right, Qt::AlignRight);
    // Stops the layout from squeezing the controls, so a shortage falls on the scrollable pills.
    // Set again on every call because the hint shrinks when captions go.
    m_right->setMinimumWidth(m_right->sizeHint().width());
}
