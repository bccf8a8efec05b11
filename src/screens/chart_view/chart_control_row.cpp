/*
 * Lays out a row of pills and controls from a configuration and keeps it current as new ones
 * arrive. setConfig() compares the new configuration with the stored one: if the controls differ,
 * clear() and build() make the widgets again, and in either case updateTexts() fills in what may
 * change and ends in fitRight(), which chooses one line or two. The click handlers read m_config
 * when clicked, so it must hold the parts the built widgets stand for. sameControls() keeps that
 * true by asking for a rebuild whenever such a part comes or goes.
 */
#include "screens/chart_view/chart_control_row.h"

#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/icon_button.h"
#include "shell/widgets/metadata_pill.h"
#include "shell/widgets/sized_font.h"
#include "shell/widgets/stepper_control.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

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
    // The selector names the chip itself, so the outline is not inherited by the stepper and
    // button inside it. It must match the object name set above.
    chip->setStyleSheet(QStringLiteral("#controlChip { background: palette(alternate-base); border: 1px solid palette(mid); border-radius: %1px; }")
                            .arg(kControlChipRadiusPx));
    auto *layout = new QHBoxLayout(chip);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(2);
    return chip;
}

StepperControl::Config chartStepperConfig(const QString &label, const QString &value, std::function<void()> onDown, std::function<void()> onUp,
                                          const QString &downTip, const QString &upTip, const QString &downKeys, const QString &upKeys)
{
    // Both steppers get the same value width and compact form here, so only captions, texts,
    // tooltips and callbacks set them apart.
    StepperControl::Config config;
    config.label = label;
    config.valueText = value;
    config.onDecrement = std::move(onDown);
    config.onIncrement = std::move(onUp);
    config.decrementTooltip = downTip;
    config.incrementTooltip = upTip;
    config.decrementKeys = downKeys;
    config.incrementKeys = upKeys;
    config.valueWidth = ChartControlRow::kStepperValueWidthPx;
    config.compact = true;
    return config;
}

// Both show the same controls, so that the texts are all that differ: pill labels, stepper
// values and whether the steps are saved.
bool sameControls(const ChartControlRow::Config &a, const ChartControlRow::Config &b)
{
    // Callbacks cannot be compared, so only their presence counts. That is enough, because the
    // handlers look the callback up at click time. Labels are left out, as updateTexts() sets
    // them; a field that build() alone applies, such as the tooltip, has to be compared here.
    const auto samePill = [](const ChartControlRow::Pill &x, const ChartControlRow::Pill &y) {
        return x.name == y.name && x.icon == y.icon && bool(x.onTap) == bool(y.onTap) && x.tooltip == y.tooltip && x.keys == y.keys &&
               x.warning == y.warning;
    };
    const auto sameSequence = [](const ChartControlRow::Sequence &x, const ChartControlRow::Sequence &y) {
        return x.positionLabel == y.positionLabel && x.stepButtons == y.stepButtons && x.hasPrevious == y.hasPrevious &&
               x.hasNext == y.hasNext && x.upcomingBreak == y.upcomingBreak;
    };
    // The four-iterator form of std::equal also fails on different lengths, which keeps the pill
    // indexes valid after an update in place. Each has_value() comparison comes before the
    // contents are read, so b's optional is only dereferenced when both are set. For example, a
    // transpose text going from "+1" to "+2" leaves the controls the same, while a changed key
    // warning does not.
    return std::equal(a.pills.begin(), a.pills.end(), b.pills.begin(), b.pills.end(), samePill) &&
           a.sequence.has_value() == b.sequence.has_value() && (!a.sequence || sameSequence(*a.sequence, *b.sequence)) &&
           a.steppers.has_value() == b.steppers.has_value() &&
           (!a.steppers || (a.steppers->keyWarning == b.steppers->keyWarning &&
                            bool(a.steppers->onKeyWarning) == bool(b.steppers->onKeyWarning))) &&
           a.save.has_value() == b.save.has_value() && bool(a.trailing) == bool(b.trailing) && a.keys == b.keys;
}

QString saveLabel(bool dirty)
{
    return dirty ? QStringLiteral("Save transpose/capo") : QStringLiteral("Transpose/capo saved");
}

QWidget *controlRowDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    line->setFixedHeight(22);
    return line;
}

} // namespace

ChartControlRow::ChartControlRow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chartControlRow"));
    // fitRight() switches this layout's direction when the controls need a line of their own, so
    // it is kept in a member.
    auto *row = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_rowLayout = row;
    row->setContentsMargins(kControlRowMarginPx, 4, kControlRowMarginPx, 4);
    row->setSpacing(kControlRowClusterGapPx);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("pillScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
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
    // The stretch of 1 gives the pills the spare width; the controls, with 0, get what they ask
    // for.
    row->addWidget(scroll, 1);

    m_right = new QWidget(this);
    m_right->setObjectName(QStringLiteral("rowEnd"));
    m_rightLayout = new QHBoxLayout(m_right);
    m_rightLayout->setContentsMargins(0, 0, 0, 0);
    m_rightLayout->setSpacing(kControlRowClusterGapPx);
    row->addWidget(m_right, 0, Qt::AlignRight);
}

void ChartControlRow::clear()
{
    for (QHBoxLayout *layout : {m_pillLayout, m_rightLayout}) {
        // takeAt() hands the item over to the caller, so both the widget and its item are deleted
        // here. The stretch after the pills has no widget, and deleting null does nothing.
        while (QLayoutItem *item = layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
    }
    // These widgets went with the layouts' contents, some as children of a deleted chip. The
    // pointers must be null before build() runs, since it only sets those the configuration asks
    // for, and updateTexts() deletes m_trailing.
    m_saveButton = nullptr;
    m_transpose = nullptr;
    m_capo = nullptr;
    m_keyWarning = nullptr;
    m_trailing = nullptr;
    m_pillViews.clear();
}

void ChartControlRow::setConfig(Config config)
{
    // Compared before the move below replaces the old configuration. The first call has none to
    // compare with and therefore builds.
    const bool inPlace = m_config && sameControls(*m_config, config);
    m_config = std::move(config);
    if (!inPlace) {
        clear();
        build();
    }
    updateTexts();
}

void ChartControlRow::build()
{
    // Expects m_config to be set and both layouts to be empty. Pill labels are set here, but the
    // steppers' contents and the save button's state are left to updateTexts().
    const Config &config = *m_config;
    for (std::size_t i = 0; i < config.pills.size(); ++i) {
        const Pill &pill = config.pills[i];
        MetadataPill::Options options;
        options.icon = pill.icon;
        // The handler keeps the pill's index rather than its callback, so after an update in place
        // it runs the new one. A pill without a callback gets no handler.
        if (pill.onTap)
            options.onTap = [this, i] { runCopy(m_config->pills[i].onTap); };
        options.tooltip = pill.tooltip;
        options.tooltipKeys = pill.keys;
        options.warning = pill.warning;
        auto *view = new MetadataPill(pill.label, std::move(options), m_pills);
        view->setObjectName(pill.name);
        m_pillLayout->addWidget(view);
        m_pillViews.push_back(view);
    }
    // Takes up the leftover width, so that the pills stay together at the left.
    m_pillLayout->addStretch(1);

    if (config.sequence) {
        const Sequence &sequence = *config.sequence;
        auto *cluster = new QWidget(m_right);
        cluster->setObjectName(QStringLiteral("sequenceCluster"));
        auto *layout = new QHBoxLayout(cluster);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        // Without step buttons the cluster still shows the position label, and the break if there
        // is one.
        if (sequence.stepButtons) {
            auto *previous = new IconButton(LucideGlyph::arrowLeft, kSequenceStepButtonStyle, cluster);
            previous->setObjectName(QStringLiteral("previousSong"));
            previous->setEnabled(sequence.hasPrevious);
            ShortcutTooltip::attach(previous, QStringLiteral("Previous song"), config.keys.previous);
            // The sequence can be dereferenced without a check because this button exists only
            // while the configuration has one: losing it triggers a rebuild, which deletes the
            // button. The cluster as context ends the connection along with it.
            connect(previous, &QAbstractButton::clicked, cluster, [this] { runCopy(m_config->sequence->onPrevious); });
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
            ShortcutTooltip::attach(next, QStringLiteral("Next song"), config.keys.next);
            connect(next, &QAbstractButton::clicked, cluster, [this] { runCopy(m_config->sequence->onNext); });
            layout->addWidget(next);
        }
        if (sequence.upcomingBreak) {
            // A break called "Pause" reads "Pause next".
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
        const Steppers &steppers = *config.steppers;
        QFrame *transposeChip = controlChip(m_right);
        // Added to the chip before the stepper, so that the warning stands to its left.
        if (steppers.keyWarning) {
            auto *warning = new IconButton(LucideGlyph::circleAlert, kKeyWarningButtonStyle, transposeChip);
            warning->setObjectName(QStringLiteral("transposeKeyWarning"));
            warning->setIconColor(palette().color(QPalette::BrightText));
            ShortcutTooltip::attach(warning, *steppers.keyWarning, config.keys.keyDialog);
            connect(warning, &QAbstractButton::clicked, transposeChip, [this] { runCopy(m_config->steppers->onKeyWarning); });
            transposeChip->layout()->addWidget(warning);
            m_keyWarning = warning;
        }
        // Made with an empty configuration, as updateTexts() fills in the real one right after
        // every build; the capo stepper works the same way.
        m_transpose = new StepperControl(StepperControl::Config{}, transposeChip);
        m_transpose->setObjectName(QStringLiteral("transposeStepper"));
        transposeChip->layout()->addWidget(m_transpose);
        m_rightLayout->addWidget(transposeChip);
        QFrame *capoChip = controlChip(m_right);
        m_capo = new StepperControl(StepperControl::Config{}, capoChip);
        m_capo->setObjectName(QStringLiteral("capoStepper"));
        capoChip->layout()->addWidget(m_capo);
        m_rightLayout->addWidget(capoChip);
        // The divider comes with the steppers, whether or not a save button follows.
        m_rightLayout->addWidget(controlRowDivider(m_right), 0, Qt::AlignVCenter);
    }

    if (config.save) {
        m_saveButton = new QPushButton(m_right);
        m_saveButton->setObjectName(QStringLiteral("saveTransposeCapo"));
        m_saveButton->setFocusPolicy(Qt::NoFocus);
        // As wide as the longer of its two texts, so that the controls beside it stay in place.
        m_saveButton->ensurePolished();
        // Each text is set only to be measured: with hints of 150 and 165 pixels the width is
        // fixed at 165. updateTexts() then sets the text that applies.
        int width = 0;
        for (const QString &text : {saveLabel(true), saveLabel(false)}) {
            m_saveButton->setText(text);
            width = std::max(width, m_saveButton->sizeHint().width());
        }
        m_saveButton->setFixedWidth(width);
        connect(m_saveButton, &QPushButton::clicked, m_saveButton, [this] {
            // Reads the latest configuration, so a click does nothing once the steps count as
            // saved.
            if (m_config->save && m_config->save->dirty)
                runCopy(m_config->save->onSave);
        });
        m_rightLayout->addWidget(m_saveButton);
    }
}

// What a configuration with the same controls may change. The metronome toggle at the end is
// made each time: it shows the metronome's state when it was made.
void ChartControlRow::updateTexts()
{
    const Config &config = *m_config;
    // The views and the configuration's pills have the same count and order here, either because
    // build() just made them or because sameControls() found them equal.
    for (std::size_t i = 0; i < m_pillViews.size(); ++i)
        m_pillViews[i]->label()->setText(config.pills[i].label);
    if (config.steppers) {
        // The step buttons pass -1 or +1 as the delta, and the value shown changes only when the
        // page sends a new configuration.
        const Steppers &steppers = *config.steppers;
        // Each configuration brings the captions back; fitting the row takes them off again.
        setStepperConfig(m_transpose, chartStepperConfig(QStringLiteral("Transpose"), steppers.transposeText,
                                                  [this] { runCopy(m_config->steppers->onTranspose, -1); },
                                                  [this] { runCopy(m_config->steppers->onTranspose, +1); }, QStringLiteral("Transpose down"),
                                                  QStringLiteral("Transpose up"), config.keys.transposeDown, config.keys.transposeUp));
        setStepperConfig(m_capo, chartStepperConfig(QStringLiteral("Capo"), steppers.capoText, [this] { runCopy(m_config->steppers->onCapo, -1); },
                                             [this] { runCopy(m_config->steppers->onCapo, +1); }, QStringLiteral("Capo down"),
                                             QStringLiteral("Capo up"), config.keys.capoDown, config.keys.capoUp));
    }
    if (config.save) {
        const bool dirty = config.save->dirty;
        m_saveButton->setText(saveLabel(dirty));
        m_saveButton->setEnabled(dirty);
        // Saved, it reads as a quiet status rather than a button.
        if (m_saveButton->isFlat() == dirty) {
            // Reached only when the look is out of step: flat should be the opposite of dirty. A
            // new button is not flat, so a saved state changes it and an unsaved one leaves it
            // alone. Polishing again makes the style take up the changed property.
            m_saveButton->setFlat(!dirty);
            m_saveButton->style()->unpolish(m_saveButton);
            m_saveButton->style()->polish(m_saveButton);
        }
        // Only the button that saves names its keys.
        auto *tooltip = m_saveButton->findChild<ShortcutTooltip *>(QString(), Qt::FindDirectChildrenOnly);
        // Looking for an existing tooltip first keeps repeated unsaved configurations from
        // attaching a second one.
        if (dirty && tooltip == nullptr)
            ShortcutTooltip::attach(m_saveButton, QStringLiteral("Save transpose/capo"), config.keys.save);
        else if (!dirty)
            delete tooltip;
    }
    // The old widget is deleted before its successor is made; Qt's layout drops the item of a
    // deleted child by itself. After clear() the pointer is null, and the factory may also return
    // null, in which case nothing is added.
    delete m_trailing;
    m_trailing = config.trailing ? config.trailing(m_right) : nullptr;
    if (m_trailing != nullptr)
        m_rightLayout->addWidget(m_trailing);
    // Shown now rather than when the layout gets round to it, so the row is measured with them.
    for (QHBoxLayout *layout : {m_pillLayout, m_rightLayout}) {
        for (int i = 0; i < layout->count(); ++i) {
            // The stretch item has no widget and is passed over.
            if (QWidget *control = layout->itemAt(i)->widget()) {
                control->ensurePolished();
                control->show();
            }
        }
    }
    fitRight();
}

void ChartControlRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new width can change both the choice of one line or two and whether the captions fit.
    fitRight();
}

// A caption that comes or goes changes the stepper's size, which its chip and the row's end
// remember until told.
void ChartControlRow::setStepperConfig(StepperControl *control, StepperControl::Config config)
{
    control->setConfig(std::move(config));
    // Goes up from the stepper through its chip and stops at m_right, whose layout is told last.
    // The control must lie inside m_right and each widget on the way must have a layout, or the
    // loop would meet a null pointer.
    for (QWidget *widget = control; widget != m_right; widget = widget->parentWidget()) {
        widget->layout()->invalidate();
        widget->updateGeometry();
    }
    m_rightLayout->invalidate();
}

// The end of the row keeps room for the pills beside it; when its controls need more than that,
// they move to a line of their own under the pills rather than squeezing or hiding the pills.
void ChartControlRow::fitRight()
{
    // Drops the cached size, so that the hints read below count the controls as they are now.
    m_rightLayout->invalidate();
    // What is left after both side margins and one gap: a row 600 px wide has 600 - 16 - 6 = 578.
    const int room = width() - 2 * kControlRowMarginPx - kControlRowClusterGapPx;
    // Too narrow even for a line of their own: the steppers go without their captions, which
    // their buttons' tooltips still name.
    // (Each new configuration brings the captions back.)
    for (StepperControl *control : {m_transpose, m_capo}) {
        // Checked again before each stepper, so the capo keeps its caption if removing the
        // transpose caption already made enough room. The steppers are built together, so a null
        // transpose means there is no capo either.
        if (control == nullptr || m_right->sizeHint().width() <= room)
            break;
        StepperControl::Config config = control->config();
        config.label.clear();
        setStepperConfig(control, std::move(config));
    }
    // The pills keep at least their minimum room beside the controls, and all they need when that
    // is more: a pill cut at the strip's edge could not be scrolled to.
    const int pillsPx = std::max(kRightMinRoomPx, m_pills->sizeHint().width());
    // With 578 px of room and controls of 300, pills needing 200 fit on one line (500), while
    // pills needing 290 do not (590). Pills needing only 90 are still counted as 160.
    const bool oneLine = m_right->sizeHint().width() + pillsPx <= room;
    m_rowLayout->setDirection(oneLine ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_rowLayout->setAlignment(m_right, Qt::AlignRight);
    // Set last, once the captions are settled, so that the layout cannot squeeze the controls
    // below the size just measured.
    m_right->setMinimumWidth(m_right->sizeHint().width());
}
