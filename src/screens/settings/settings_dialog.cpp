/*
 * Shows the settings, lets keys and the mouse change them and saves each change at once. Every
 * input goes through m_model, which returns a change when there is something to store; apply then
 * redraws all rows and starts the write. Theme and chart font live in their controllers, whose
 * change notices call refresh, while the other values live in the model and are filled in by reads
 * started when the dialog opens. showSettingsDialog puts the dialog in a modal layer and finishes
 * when it is closed or destroyed.
 */
#include "screens/settings/settings_dialog.h"

#include "common/async/fire_and_forget.h"
#include "common/async/owned_task.h"
#include "common/errors.h"
#include "common/log.h"
#include "data/repository/settings_repository.h"
#include "screens/settings/instrument_enabled_toggle.h"
#include "screens/settings/setting_choice_row.h"
#include "screens/settings/setting_label_block.h"
#include "screens/settings/setting_slider_row.h"
#include "settings/chart_font_controller.h"
#include "settings/config/build_info.h"
#include "settings/theme_mode_controller.h"
#include "shell/keyboard/dialog_outcome.h"
#include "shell/keyboard/key_caps_label.h"
#include "shell/keyboard/key_scope.h"
#include "shell/keyboard/keyboard_dialog_bindings.h"
#include "shell/keyboard/message_bar_host.h"
#include "shell/keyboard/modal_layer_host.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/focus_ring.h"
#include "shell/widgets/lucide_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// These keys are used both for the opening reads and for the writes. Renaming one would leave the
// values already stored under the old name unread.
const QString kCountInKey = QStringLiteral("metronome_count_in_measures");
const QString kStageTextKey = QStringLiteral("performance_text_size");
const QString kPaperStageKey = QStringLiteral("performance_paper_stage");
const QString kInstrumentsKey = QStringLiteral("chord_help_instruments_enabled");

constexpr int kPaddingAcrossPx = 16;
constexpr int kPaddingDownPx = 12;
constexpr int kGearPx = 22;
constexpr double kTitlePx = 16;
constexpr double kHintPx = 11;
constexpr int kHintGapPx = 10;
constexpr double kCloseIconPx = 20;
constexpr int kRowGapPx = 2;
constexpr double kFooterPx = 11;
constexpr int kWideFontRowMinWidthPx = 560;
constexpr int kWideRowMinWidthPx = 520;
constexpr qreal kToggleRingRadiusPx = 8;
const QMargins kToggleRingPadding(2, 2, 2, 2);

// Draws its content at its natural size, or scaled down to fit its width; it never grows it.
class ScaleDownBox final : public QWidget {
public:
    explicit ScaleDownBox(QWidget *content, QWidget *parent) : QWidget(parent), m_content(content)
    {
        // Painted only through render(), never shown itself.
        m_content->setParent(this);
        m_content->hide();
        // No layout manages the hidden content, so it has to be given its natural size here; the
        // height and the scale are computed from it.
        m_content->adjustSize();
        // An ignored width lets the header make the box narrower than its content, which is what
        // makes the scaling take effect.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setFixedHeight(m_content->height());
    }

    QSize sizeHint() const override { return m_content->sizeHint(); }
    // Content 300 wide gets 0.5 in a box of 150 and 1 in a box of 400. The lower bound of 1 avoids
    // a division by zero for empty content.
    qreal scale() const { return std::min(1.0, width() / qreal(std::max(1, m_content->width()))); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const qreal factor = scale();
        // Places the drawing at the right edge and centres it vertically: content 300 wide in a
        // box of 400 starts at 100, and scaled down to fit it starts at 0.
        painter.translate(width() - m_content->width() * factor, (height() - m_content->height() * factor) / 2);
        painter.scale(factor, factor);
        // Draws the children without the content's own background, so the header shows through.
        m_content->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }

private:
    QWidget *m_content;
};

QWidget *keyHint(const QString &keys, const QString &text, QWidget *parent)
{
    auto *hint = new QWidget(parent);
    auto *line = new QHBoxLayout(hint);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    line->addWidget(new KeyCapsLabel(keys, false, hint));
    auto *label = new QLabel(text, hint);
    label->setFont(settingsFont(*label, kHintPx));
    label->setForegroundRole(QPalette::PlaceholderText);
    line->addWidget(label);
    return hint;
}

// The running build's version for the footer.
QLabel *buildInfoFooter(Env env, QWidget *parent)
{
    auto *footer = new QLabel(BuildInfo::displayVersion(BuildInfo::load(), env), parent);
    footer->setObjectName(QStringLiteral("settingsBuildInfo"));
    footer->setFont(settingsFont(*footer, kFooterPx));
    footer->setForegroundRole(QPalette::PlaceholderText);
    return footer;
}

// The rows' scroll area, as tall as its rows at a width when there is room.
class SettingsRowsArea final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // Passing on the height for a width lets the dialog's layout learn how tall wrapped rows
    // become, which a plain scroll area does not tell it.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return widget() != nullptr ? widget()->heightForWidth(width) : 0; }
    QSize sizeHint() const override { return widget() != nullptr ? widget()->sizeHint() : QScrollArea::sizeHint(); }

protected:
    // Rows that change size make the dialog fit them again.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // QScrollArea already filters the events of its widget, so no extra filter is installed. A
        // layout request from the rows is passed on as a change of this area's own geometry.
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
};

// A stored value read while the dialog opens, applied only while it is still open; a read that
// fails leaves the row at its initial value.
template<typename T, typename Apply>
OwnedTask<> applyWhenRead(SettingsDialog * /* owner */, Task<T> read, QString key, Apply apply)
{
    try {
        T value = co_await read;
        // Inside the try as well, so an exception while applying the value is logged like a failed
        // read.
        apply(value);
    } catch (...) {
        logDebug(QStringLiteral("Settings: reading %1 failed: %2").arg(key, describeException(std::current_exception())));
    }
}

template<typename Choice, std::size_t N>
int positionOf(const std::array<Choice, N> &choices, Choice choice)
{
    // A choice that is not in the list gives the size of the list, one past the last valid index,
    // and not -1.
    return static_cast<int>(std::find(choices.begin(), choices.end(), choice) - choices.begin());
}

} // namespace

// Builds from top to bottom and connects afterwards: the rows must exist before bindKeys uses
// m_body and before the first refresh, and the subscriptions come after the rows because their
// callbacks refresh them.
SettingsDialog::SettingsDialog(SettingsDialogServices services, std::function<void()> close, QWidget *parent)
    : QFrame(parent), m_services(services), m_close(std::move(close)),
      m_model(static_cast<int>(kAllThemeChoices.size()), static_cast<int>(kAllChartFonts.size()))
{
    setObjectName(QStringLiteral("settingsDialog"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setMaximumWidth(kMaxWidthPx);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    auto *divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    divider->setBackgroundRole(QPalette::Mid);
    column->addWidget(divider);

    m_scroll = new SettingsRowsArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("settingsRows"));
    // The body is the one place that takes the keyboard focus; the rows, pills and buttons refuse
    // it, so the keys bound to the body keep working after a click.
    m_body->setFocusPolicy(Qt::StrongFocus);
    buildRows(m_body);
    m_scroll->setWidget(m_body);
    // The stretch gives the rows the height left between header and footer, so they scroll while
    // those two stay in place.
    column->addWidget(m_scroll, 1);

    auto *footer = buildInfoFooter(m_services.env, this);
    footer->setContentsMargins(kPaddingAcrossPx, 6, kPaddingAcrossPx, kPaddingDownPx);
    column->addWidget(footer);

    // Both callbacks simply close the dialog: each change is applied when it is made, so there is
    // nothing left to confirm or discard.
    KeyboardDialogBindings::install(this, {[this] { m_close(); }, [this] { m_close(); }, true});
    bindKeys();
    // A theme or font changed elsewhere also reaches the open dialog this way. The callbacks
    // capture this, so the subscriptions are kept with the dialog.
    m_subscriptions.push_back(m_services.theme.changes().subscribe([this](const AppThemeChoice &) { refresh(); }));
    m_subscriptions.push_back(m_services.chartFont.changes().subscribe([this](const ChartFontChoice &) { refresh(); }));
    // The rows show the model's initial values first, and each read that arrives later refreshes
    // them.
    refresh();
    startOpeningReads();
}

SettingsDialog::~SettingsDialog() = default;

QWidget *SettingsDialog::buildHeader()
{
    auto *header = new QWidget(this);
    auto *line = new QHBoxLayout(header);
    // The right margin is 4 pixels smaller, 12 instead of 16, next to the close button.
    line->setContentsMargins(kPaddingAcrossPx, kPaddingDownPx, kPaddingAcrossPx - 4, kPaddingDownPx);
    line->setSpacing(8);
    m_gear = new LucideIcon(LucideGlyph::settings, kGearPx, header);
    m_gear->setColor(palette().color(QPalette::Highlight));
    line->addWidget(m_gear);
    auto *title = new QLabel(QStringLiteral("Settings"), header);
    title->setObjectName(QStringLiteral("dialogTitle"));
    title->setFont(settingsFont(*title, kTitlePx, QFont::Bold));
    line->addWidget(title);

    // Created without a parent because ScaleDownBox takes it over; it must have all its hints by
    // then, as the box measures it in its constructor.
    auto *hints = new QWidget;
    auto *hintLine = new QHBoxLayout(hints);
    hintLine->setContentsMargins(0, 0, 0, 0);
    hintLine->setSpacing(kHintGapPx);
    hintLine->addWidget(keyHint(QStringLiteral("↑↓ ←→"), QStringLiteral("to highlight"), hints));
    hintLine->addWidget(keyHint(QStringLiteral("Space"), QStringLiteral("to apply"), hints));
    hintLine->addWidget(keyHint(QStringLiteral("Enter or Esc"), QStringLiteral("to close"), hints));
    m_hints = new ScaleDownBox(hints, header);
    m_hints->setObjectName(QStringLiteral("settingsKeyHints"));
    line->addWidget(m_hints, 1);
    line->addStretch(0);

    auto *closeButton = new QToolButton(header);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setText(QStringLiteral("\u2715"));
    closeButton->setFont(settingsFont(*closeButton, kCloseIconPx * 0.8));
    closeButton->setAutoRaise(true);
    closeButton->setFocusPolicy(Qt::NoFocus);
    ShortcutTooltip::attach(closeButton, QStringLiteral("Close"), QStringLiteral("Enter or Esc"));
    connect(closeButton, &QToolButton::clicked, this, [this] { m_close(); });
    line->addWidget(closeButton);
    return header;
}

// Creates the rows in the order they appear and wires each to the model. Choice rows are stored at
// their SettingsRow value, so refresh and choiceRow can find them by index.
void SettingsDialog::buildRows(QWidget *list)
{
    auto *rows = new QVBoxLayout(list);
    // The side margins are 8 and not 16, as each row's focus ring has 8 pixels of padding of its
    // own there.
    rows->setContentsMargins(kPaddingAcrossPx - 8, 8, kPaddingAcrossPx - 8, 8);
    rows->setSpacing(kRowGapPx);
    Clock &clock = m_services.clock;
    // Makes the click handler for a row: the pill's index goes to the model, and the model's
    // answer goes to apply. The row is captured by value because the handler outlives this
    // function.
    const auto choose = [this](SettingsRow row) { return [this, row](int index) { apply(m_model.choose(row, index)); }; };

    QStringList themes;
    for (AppThemeChoice theme : kAllThemeChoices)
        themes << themeLabel(theme);
    QStringList fonts;
    std::vector<QFont> fontStyles;
    for (ChartFontChoice font : kAllChartFonts) {
        fonts << chartFontLabel(font);
        // Each font's pill is drawn in the font it offers. Its own family goes before the
        // fallbacks, and a choice with neither keeps the dialog's font.
        QFont style = this->font();
        QStringList families = chartFontFamilyFallback(font);
        if (const std::optional<QString> family = chartFontFamily(font))
            families.prepend(*family);
        if (!families.isEmpty())
            style.setFamilies(families);
        fontStyles.push_back(style);
    }
    // Every slot starts out null; the one for the minimum stage text stays null because that row
    // is a slider, held in m_slider.
    m_choiceRows.assign(kSettingsFocusRowCount, nullptr);
    const auto addChoiceRow = [&](SettingsRow row, SettingChoiceRow::Options options) {
        auto *view = new SettingChoiceRow(std::move(options), clock, list);
        m_choiceRows[static_cast<std::size_t>(row)] = view;
        rows->addWidget(view);
    };
    // This row alone passes a line callback: the model is told how many theme pills stand on each
    // line.
    addChoiceRow(SettingsRow::theme, {QStringLiteral("Theme"), std::nullopt, themes, choose(SettingsRow::theme), {}, kWideRowMinWidthPx, {},
                                      [this](const std::vector<int> &counts) { m_model.setThemeLineCounts(counts); }});
    addChoiceRow(SettingsRow::chartFont, {QStringLiteral("Chart font"), std::nullopt, fonts, choose(SettingsRow::chartFont), {},
                                          kWideFontRowMinWidthPx, fontStyles, {}});

    const std::vector<int> &sizes = minStageTextChoices();
    SettingSliderRow::Options slider;
    slider.label = QStringLiteral("Minimum stage text");
    slider.description = QStringLiteral("Auto-fit never shrinks stage text below this size.");
    slider.min = sizes.front();
    slider.max = sizes.back();
    // One fewer than the number of sizes, since five sizes have four gaps between them. The list
    // must not be empty, as front and back are read above.
    slider.divisions = static_cast<int>(sizes.size()) - 1;
    slider.tooltip = slider.label;
    slider.keysLabel = QStringLiteral("Left/Right or 1-9");
    // The slider reports a value but the model chooses by position, so the value is looked up
    // among the row's options. A value that is not an option changes nothing.
    slider.onChanged = [this](int value) {
        const QStringList options = m_model.options(SettingsRow::minStageText);
        const auto found = options.indexOf(QString::number(value));
        if (found >= 0)
            apply(m_model.choose(SettingsRow::minStageText, static_cast<int>(found)));
    };
    m_slider = new SettingSliderRow(std::move(slider), clock, list);
    rows->addWidget(m_slider);

    addChoiceRow(SettingsRow::paperStage, {QStringLiteral("Paper stage"), QStringLiteral("White stage for daylight and outdoor gigs."),
                                           m_model.options(SettingsRow::paperStage), choose(SettingsRow::paperStage), {}, kWideRowMinWidthPx, {}, {}});
    addChoiceRow(SettingsRow::countIn, {QStringLiteral("Metronome count-in"), QStringLiteral("Silent count-in when metronome starts."),
                                        m_model.options(SettingsRow::countIn), choose(SettingsRow::countIn), {}, kWideRowMinWidthPx, {}, {}});

    // The toggles are created in the order of kChordDiagramInstruments, and m_toggles and
    // m_toggleRings keep it. refresh relies on one index meaning the same instrument in all three.
    std::vector<QWidget *> toggles;
    for (std::size_t index = 0; index < kChordDiagramInstruments.size(); ++index) {
        auto *toggle = new InstrumentEnabledToggle(kChordDiagramInstruments[index],
                                                   [this, index] { apply(m_model.toggleInstrumentAt(static_cast<int>(index))); });
        m_toggles.push_back(toggle);
        auto *ring = new FocusRing(toggle, kToggleRingRadiusPx, kToggleRingPadding, clock);
        m_toggleRings.push_back(ring);
        toggles.push_back(ring);
    }
    // The row gets the rings as its children, so it has no pills of its own and its options and
    // selection callback stay empty.
    addChoiceRow(SettingsRow::instruments, {QStringLiteral("Chord help instruments"), QStringLiteral("Which instruments to show in Chord help."), {},
                                            {}, toggles, kWideRowMinWidthPx, {}, {}});
    // back() is the instruments row only as long as that row has the highest SettingsRow value.
    m_choiceRows.back()->setObjectName(QStringLiteral("settings-chord-diagram-instruments-row"));
    rows->addStretch(1);
}

// Binds the keys to steps in the model, each followed by apply. Up, Down and Tab move between
// rows, Left and Right move the highlight, and Space commits it.
void SettingsDialog::bindKeys()
{
    using K = KeyCombination;
    KeyMap map;
    const auto bind = [&map](const K &combination, std::function<void()> run) { map.bind(combination, Intent::callback(std::move(run))); };
    // The current choices are read when the key is pressed, not when it is bound, so a theme or
    // font changed in the meantime is taken into account.
    const auto focus = [this](int step) { return [this, step] { apply(m_model.moveFocus(step, currentChoices())); }; };
    const auto highlight = [this](int step) { return [this, step] { apply(m_model.moveHighlight(step, currentChoices())); }; };
    bind(K::plain(Qt::Key_Up), focus(-1));
    // Binding Tab in both directions makes it move between rows like the arrows instead of passing
    // Qt's focus on.
    bind(K::shifted(Qt::Key_Tab), focus(-1));
    bind(K::plain(Qt::Key_Down), focus(1));
    bind(K::plain(Qt::Key_Tab), focus(1));
    bind(K::plain(Qt::Key_Left), highlight(-1));
    bind(K::plain(Qt::Key_Right), highlight(1));
    bind(K::plain(Qt::Key_Space), [this] { apply(m_model.commitHighlighted(currentChoices())); });
    bind(K::plain(Qt::Key_Home), [this] { apply(m_model.jumpToExtent(false, currentChoices())); });
    bind(K::plain(Qt::Key_End), [this] { apply(m_model.jumpToExtent(true, currentChoices())); });
    KeyScope *scope = KeyScope::on(m_body);
    scope->setKeyMap(std::move(map));
    scope->setAction(IntentKind::Callback, {[](const Intent &intent) { intent.runCallback(); }, {}});
    // The digits of the main keyboard only: keypad digits select nothing.
    scope->setKeyHandler([this](const KeyPress &press) {
        const KeyCombination &keys = press.combination;
        const bool plain = !keys.control && !keys.shift && !keys.alt && !keys.meta;
        // Returning false leaves the press unhandled here. Zero is outside the accepted range.
        if (!plain || press.keypad || keys.key < Qt::Key_1 || keys.key > Qt::Key_9)
            return false;
        // The key becomes a zero-based position: 1 selects option 0 and 9 selects option 8.
        apply(m_model.selectOption(keys.key - Qt::Key_1, currentChoices()));
        return true;
    });
}

// Starts four independent reads that may finish in any order; each updates its own part of the
// model and redraws. Theme and chart font are absent because their controllers already hold the
// current value.
void SettingsDialog::startOpeningReads()
{
    SettingsRepository &settings = m_services.settings;
    fireAndForget(applyWhenRead(this, settings.getInt(kCountInKey), kCountInKey, [this](std::optional<qint64> value) {
        m_model.applyStoredCountIn(value);
        refresh();
    }));
    fireAndForget(applyWhenRead(this, settings.getInt(kStageTextKey), kStageTextKey, [this](std::optional<qint64> value) {
        m_model.applyStoredMinStageText(value);
        refresh();
    }));
    fireAndForget(applyWhenRead(this, settings.getBool(kPaperStageKey), kPaperStageKey, [this](std::optional<bool> value) {
        m_model.applyStoredPaperStage(value);
        refresh();
    }));
    fireAndForget(applyWhenRead(this, settings.get(kInstrumentsKey), kInstrumentsKey, [this](const std::optional<QString> &value) {
        m_model.applyStoredInstruments(value);
        refresh();
    }));
}

// Returns null for the minimum stage text, whose row is the slider.
SettingChoiceRow *SettingsDialog::choiceRow(SettingsRow row) const
{
    return m_choiceRows[static_cast<std::size_t>(row)];
}

// Translates the controllers' values into positions in the lists the pills were built from, which
// is the form the model works with.
SettingsCurrentChoices SettingsDialog::currentChoices() const
{
    return {positionOf(kAllThemeChoices, m_services.theme.value()), positionOf(kAllChartFonts, m_services.chartFont.value())};
}

// Pushes the whole state of the model and the controllers into the rows. It keeps no record of
// what changed, so any caller can run it after any change.
void SettingsDialog::refresh()
{
    const SettingsCurrentChoices current = currentChoices();
    const int focused = m_model.focusedRow();
    for (std::size_t index = 0; index < m_choiceRows.size(); ++index) {
        SettingChoiceRow *view = m_choiceRows[index];
        if (view == nullptr)
            continue;
        const auto row = static_cast<SettingsRow>(index);
        const bool isFocused = focused == static_cast<int>(index);
        // Lines are reported for the theme row while it has the focus. The focus generation serves
        // as the token, so a new generation makes the row report again even when its counts are
        // the same.
        const bool theme = row == SettingsRow::theme && isFocused;
        view->setState({m_model.selectedIndex(row, current), m_model.highlightedIndex(row, current), isFocused, theme,
                        theme ? m_model.focusGeneration() : 0});
    }
    m_slider->setState(m_model.minStageTextSize(), focused == static_cast<int>(SettingsRow::minStageText));
    // The instruments row has no pills to ring, so the model's highlight is shown on the toggles'
    // own rings. With no highlight the comparison fails for each of them.
    const std::optional<int> instrument = m_model.highlightedIndex(SettingsRow::instruments, current);
    for (std::size_t index = 0; index < m_toggles.size(); ++index) {
        const SettingsDialogModel::InstrumentToggleTexts texts = m_model.instrumentToggleTexts(static_cast<int>(index));
        m_toggles[index]->setState(m_model.enabledInstruments().contains(kChordDiagramInstruments[index]),
                                   {texts.semanticLabel, texts.tooltip, texts.keysLabel});
        m_toggleRings[index]->setFocused(instrument == static_cast<int>(index));
    }
    // The slider is not in m_choiceRows; indexing that list with its row would give null.
    QWidget *focusedRow = focused == static_cast<int>(SettingsRow::minStageText) ? static_cast<QWidget *>(m_slider) : m_choiceRows[focused];
    m_scroll->ensureWidgetVisible(focusedRow, 0, 0);
}

void SettingsDialog::apply(std::optional<SettingsChange> change)
{
    // Runs even without a change to store, because moving the focus or the highlight has already
    // altered the model and must be shown.
    refresh();
    if (!change)
        return;
    switch (change->row) {
    case SettingsRow::theme:
        // Theme and font go to their controllers by list position, and the notice that follows
        // from the controller refreshes the rows.
        fireAndForget(m_services.theme.setTheme(kAllThemeChoices[static_cast<std::size_t>(change->index)]), QStringLiteral("theme"));
        return;
    case SettingsRow::chartFont:
        fireAndForget(m_services.chartFont.setFont(kAllChartFonts[static_cast<std::size_t>(change->index)]), QStringLiteral("chart font"));
        return;
    // From here on the value written is read from the model, which took the choice over before
    // apply was called, and not from the change's index.
    case SettingsRow::minStageText: store(m_services.settings.setInt(kStageTextKey, m_model.minStageTextSize()), kStageTextKey); return;
    case SettingsRow::paperStage: store(m_services.settings.setBool(kPaperStageKey, m_model.paperStage()), kPaperStageKey); return;
    case SettingsRow::countIn: store(m_services.settings.setInt(kCountInKey, m_model.countInMeasures()), kCountInKey); return;
    case SettingsRow::instruments:
        store(m_services.settings.set(kInstrumentsKey, serializeChordDiagramInstrumentsEnabled(m_model.enabledInstruments())), kInstrumentsKey);
        return;
    }
}

namespace {

// A write the dialog started: a failure is logged and shown once; the row keeps its new value.
Task<> storeSetting(Task<> write, QString key, MessageBarHost &messages)
{
    try {
        co_await std::move(write);
    } catch (...) {
        logDebug(QStringLiteral("Settings: saving %1 failed: %2").arg(key, describeException(std::current_exception())));
        showValidationMessage(messages, QString::fromLatin1(SettingsDialog::kSaveFailedText));
    }
}

} // namespace

// The write runs detached and holds the message bar but not the dialog, so closing the dialog does
// not depend on it. The message bar must outlive the write.
void SettingsDialog::store(Task<> write, const QString &key)
{
    fireAndForget(storeSetting(std::move(write), key, m_services.messages), QStringLiteral("settings"));
}

void SettingsDialog::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    // The icon was given a fixed colour, so it has to be set again when the palette changes. The
    // null test covers a palette event before the header exists.
    if (event->type() == QEvent::PaletteChange && m_gear != nullptr)
        m_gear->setColor(palette().color(QPalette::Highlight));
}

void SettingsDialog::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The window's width decides, not the dialog's, which stops growing at its maximum width.
    m_hints->setVisible(window()->width() >= kHintsMinWindowWidthPx);
}

// Opens the dialog and suspends until the outcome is complete. The copies of the outcome held by
// the callbacks stand for the same result, so any of them can resume this coroutine.
Task<> showSettingsDialog(SettingsDialogServices services)
{
    DialogOutcome<bool> outcome;
    ModalLayerHost *layers = &services.layers;
    // The close callback is needed to construct the dialog, before there is a pointer to it. This
    // shared holder is filled in afterwards, and its QPointer turns null if the dialog is
    // destroyed.
    auto panelRef = std::make_shared<QPointer<QWidget>>();
    auto close = [layers, panelRef, outcome] {
        // Close can be asked for more than once, by a key, the button or the modal layer; only the
        // first request goes on.
        if (outcome.isComplete())
            return;
        // Completed before the layer is closed, so a call back into close during closeModal ends
        // at the check above.
        outcome.complete(true);
        if (*panelRef)
            layers->closeModal(*panelRef);
    };
    auto *dialog = new SettingsDialog(services, close);
    *panelRef = dialog;
    // Covers a dialog that is destroyed without close being called, for example along with its
    // parent; the wait below would otherwise never end.
    QObject::connect(dialog, &QObject::destroyed, [outcome] { outcome.complete(true); });
    layers->openModal(dialog, ModalLayerHost::Options{false, close});
    // Without this the keys bound to the rows would not respond until something else gave them the
    // focus.
    dialog->keyTarget()->setFocus(Qt::OtherFocusReason);
    co_await outcome;
}
