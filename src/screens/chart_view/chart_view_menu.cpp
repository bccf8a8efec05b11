/*
 * Turns the page's shortcut rows and menu rows, both worked out from facts(), into the shell's
 * shortcut entries and menu items. Both builders keep the order of the rows, swap the settings row
 * for the shell's standard one and leave it out when there is no settings service. The callbacks
 * may be called after the page is gone, so they hold it through a QPointer and test it first.
 * Actions from shortcuts, menu rows and steppers all go through run().
 */
#include "screens/chart_view/chart_view_screen.h"

#include "common/async/fire_and_forget.h"
#include "screen_models/pdf/pdf_zoom_controller.h"
#include "screens/chart_view/chart_action_glyph.h"
#include "screens/chart_view/chart_action_keys.h"
#include "screens/settings/settings_command.h"
#include "shell/keyboard/app_shortcut_registry.h"
#include "shell/keyboard/keys_label.h"
#include "shell/menu/menu_services.h"

namespace {

// With no default case the compiler can warn when a section is added to the enum. The last return
// covers values outside it.
MenuSection menuSectionOf(ChartMenuSection section)
{
    switch (section) {
    case ChartMenuSection::playback: return MenuSection::playback;
    case ChartMenuSection::view: return MenuSection::view;
    case ChartMenuSection::annotate: return MenuSection::annotate;
    case ChartMenuSection::share: return MenuSection::share;
    case ChartMenuSection::app: return MenuSection::app;
    }
    return MenuSection::view;
}

// A stepper's glyph comes from its kind, since such a row stands for two actions. A row with
// neither stepper nor action falls back to the glyph of perform.
LucideGlyph menuGlyphOf(const ChartMenuRow &row)
{
    if (row.stepper) {
        switch (row.stepper->kind) {
        case ChartStepper::transpose: return LucideGlyph::arrowUpDown;
        case ChartStepper::capo: return LucideGlyph::slidersHorizontal;
        case ChartStepper::textSize: return LucideGlyph::zoomIn;
        }
    }
    return chartActionGlyph(row.action.value_or(ChartAction::perform));
}

} // namespace

// The entries are built from the facts of this moment. Edit right and printing are asked again
// later through enabledWhen.
void ChartViewScreen::registerShortcuts()
{
    m_services.shortcuts.registry.registerScreen(QString::fromLatin1(kScreenName), buildShortcutEntries(), this);
}

std::vector<ShortcutEntry> ChartViewScreen::buildShortcutEntries()
{
    std::vector<ShortcutEntry> entries;
    // The leading :: picks the free function. Without it the name would find this member, which
    // takes no arguments.
    for (const ChartShortcutRow &row : ::buildShortcutEntries(facts())) {
        // An empty action never equals settings, so rows without an action go on to the general
        // case.
        if (row.action == ChartAction::settings) {
            // The chord help instruments are loaded again through the callback given to the
            // settings entry, as the settings may change them.
            if (m_services.settings)
                entries.push_back(standardSettingsShortcutEntry(*m_services.settings, [page = QPointer<ChartViewScreen>(this)] {
                    if (page)
                        fireAndForget(page->reloadChordHelpInstruments(), QStringLiteral("chord help instruments"));
                }));
            continue;
        }
        ShortcutEntry entry;
        entry.activators = keyCombinationsOf(row.activators);
        entry.keysLabel = shownKeysLabel(entry.activators, keyCombinationsOf(row.shownKeys), row.separator);
        entry.description = row.description;
        entry.group = row.group;
        entry.hiddenInHelp = row.hiddenInHelp;
        // A row without an action gets no intent: it has a description and keys but runs nothing.
        if (row.action) {
            const ChartAction action = *row.action;
            entry.intent = Intent::callback([page = QPointer<ChartViewScreen>(this), action] {
                if (page)
                    page->run(action);
            });
        }
        // Tested whenever the shell asks, so a right gained or lost after registration counts at
        // once. Once the page is gone the answer is no. Rows listed under other conditions get no
        // test.
        if (row.listedWhen == ChartHelpWhen::canEdit)
            entry.enabledWhen = [page = QPointer<ChartViewScreen>(this)] { return page && page->canEdit(); };
        else if (row.listedWhen == ChartHelpWhen::printEnabled)
            entry.enabledWhen = [page = QPointer<ChartViewScreen>(this)] { return page && page->facts().printEnabled; };
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<GlobalMenuItem> ChartViewScreen::menuItems()
{
    std::vector<GlobalMenuItem> items;
    const QPointer<ChartViewScreen> page(this);
    for (const ChartMenuRow &row : chartMenuItems(facts())) {
        if (row.action == ChartAction::settings) {
            if (m_services.settings)
                items.push_back(standardSettingsMenuItem(*m_services.settings, [page] {
                    if (page)
                        fireAndForget(page->reloadChordHelpInstruments(), QStringLiteral("chord help instruments"));
                }));
            continue;
        }
        GlobalMenuItem item;
        item.label = row.label;
        item.activators = keyCombinationsOf(row.activators);
        // Left unset, not set to an empty text, when the row has no keys.
        if (const QString keys = keysLabelOf(item.activators); !keys.isEmpty())
            item.keysLabel = keys;
        item.icon = menuGlyphOf(row);
        item.badgeCount = row.badge;
        item.section = menuSectionOf(row.section);
        if (row.action) {
            const ChartAction action = *row.action;
            item.onInvoke = [page, action] {
                if (page)
                    page->run(action);
            };
        }
        if (row.stepper) {
            const ChartMenuStepperRow &stepper = *row.stepper;
            MenuStepperConfig config;
            // Copied, because stepper refers to a row of the loop's temporary list, which is gone
            // by the time the menu calls back.
            const ChartStepper kind = stepper.kind;
            // A function and not a fixed text, so asking again after a step gives the new value.
            config.valueText = [page, kind]() -> QString {
                if (!page)
                    return {};
                switch (kind) {
                case ChartStepper::transpose: return signedStepsText(page->m_model.transposeSteps());
                case ChartStepper::capo: return QString::number(page->m_model.capo());
                case ChartStepper::textSize:
                    // The text size stepper shows the zoom for a PDF and the font size for a text
                    // chart: a zoom of 1.25 reads 125%, an effective size of 17.6 reads 18.
                    if (page->m_pdf->isPdfMode())
                        return QString::number(qRound(page->m_pdf->zoom().zoom() * 100)) + QStringLiteral("%");
                    return QString::number(qRound(page->m_textSize.effective(page->windowWidth())));
                }
                return {};
            };
            config.valueWidth = ChartMenuStepperRow::kValueWidthPx;
            // The steppers run ordinary page actions, the same way as menu rows and shortcuts do,
            // so a step has one place where it is carried out.
            config.onDecrement = [page, action = stepper.decrement] {
                if (page)
                    page->run(action);
            };
            config.onIncrement = [page, action = stepper.increment] {
                if (page)
                    page->run(action);
            };
            config.decrementLabel = stepper.decrementLabel;
            config.incrementLabel = stepper.incrementLabel;
            config.decrementActivators = keyCombinationsOf(stepper.decrementActivators);
            config.incrementActivators = keyCombinationsOf(stepper.incrementActivators);
            config.decrementKeysLabel = keysLabelOf(config.decrementActivators);
            config.incrementKeysLabel = keysLabelOf(config.incrementActivators);
            item.stepper = std::move(config);
        }
        items.push_back(std::move(item));
    }
    return items;
}
