/*
 * Fills an AppTopBar for the chart page from a ChartTopBar model. show() passes the title and
 * artist on at each call, but clears and rebuilds the row of trailing buttons only when the
 * model's buttons differ from the copy in m_shownButtons. addPerform() and addEdit() read their
 * keys from that copy, so it has to be stored before they run. A click goes out through the run
 * callback with the button's ChartAction.
 */
#include "screens/chart_view/chart_view_top_bar.h"

#include "screens/chart_view/chart_action_glyph.h"
#include "screens/chart_view/top_bar_title.h"
#include "screens/chords/chord_diagram_icon.h"
#include "screens/reference/reference_controls.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/menu/menu_services.h"
#include "shell/menu_widgets/global_menu_button.h"
#include "shell/root/app_top_bar.h"
#include "shell/tour/coach_mark_target.h"
#include "shell/tour/model/first_run_coach_tour.h"
#include "shell/widgets/nav_toggle_button.h"

#include <QBoxLayout>
#include <QPushButton>

namespace {

AppTopBar *makeBar(QWidget &page, RouteStack &routes, MessageBarHost &messages)
{
    AppTopBar::Options options;
    options.routes = &routes;
    options.messages = &messages;
    auto *bar = new AppTopBar(QString(), options, &page);
    bar->setObjectName(QStringLiteral("chartTopBar"));
    return bar;
}

// A worded button of the bar, its tooltip naming its keys.
QPushButton *textButton(const QString &text, const char *name, const QString &keys, QWidget *bar)
{
    auto *button = new QPushButton(text, bar);
    button->setObjectName(QString::fromLatin1(name));
    // Without a focus policy, a click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    ShortcutTooltip::attach(button, text, keys);
    return button;
}

} // namespace

// The order of the initialisers matters: the bar is made from m_services, because the services
// parameter has already been moved from, and the title needs the finished bar.
ChartViewTopBar::ChartViewTopBar(QWidget &page, Services services, std::function<void(ChartAction)> run)
    : m_services(std::move(services)), m_run(std::move(run)), m_bar(makeBar(page, m_services.routes, m_services.messages)),
      m_title(new TopBarTitle(*m_bar))
{
}

void ChartViewTopBar::show(const ChartTopBar &bar)
{
    m_title->setTexts(bar.title, bar.artist);
    // An empty optional equals no value, so the first call builds the buttons whatever the model
    // holds.
    if (m_shownButtons == bar.buttons)
        return;
    m_shownButtons = bar.buttons;
    QHBoxLayout *trailing = m_bar->trailing();
    // takeAt() hands over the layout item but not its widget, which is still a child of the bar,
    // so both are deleted. It returns null once the row is empty, which ends the loop.
    while (QLayoutItem *item = trailing->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Everything below appends to the end of the row, so the order of these steps is the order of
    // the controls.
    for (const ChartTopBarToggle &toggle : m_shownButtons->toggles)
        addToggle(toggle);
    if (m_shownButtons->referenceSong) {
        trailing->addWidget(new ReferenceControls(*m_services.referenceInvoker, m_services.referenceView,
                                                  ReferenceControls::Args{*m_shownButtons->referenceSong, m_shownButtons->hasLocalAudio, false},
                                                  m_bar));
    }
    addPerform();
    if (m_shownButtons->edit)
        addEdit();
    if (m_services.menu != nullptr)
        trailing->addWidget(new GlobalMenuButton(m_services.menu->controller, m_bar));
}

void ChartViewTopBar::addToggle(const ChartTopBarToggle &toggle)
{
    NavToggleButton::Config config;
    config.icon = chartActionGlyph(toggle.action);
    // No colour is given, so this icon takes the palette's text colour and follows its changes.
    if (toggle.action == ChartAction::toggleChordHelp)
        config.iconView = new ChordDiagramIcon(kTopNavIconButtonStyle.iconSize);
    config.badgeCount = toggle.badge;
    config.active = toggle.active;
    config.tooltip = toggle.tooltip;
    config.keys = toggle.keys;
    auto *button = new NavToggleButton(config, m_bar);
    button->setObjectName(toggle.name);
    button->setFocusPolicy(Qt::NoFocus);
    // The lambda holds copies of the callback and the action, as the toggle belongs to the model
    // and may be gone by the time of a click. With the button as context, the connection ends with
    // it.
    QObject::connect(button, &QAbstractButton::clicked, button, [run = m_run, action = toggle.action] { run(action); });
    m_bar->trailing()->addWidget(button);
}

void ChartViewTopBar::addPerform()
{
    QPushButton *perform = textButton(QStringLiteral("Perform"), "performButton", m_shownButtons->performKeys, m_bar);
    QObject::connect(perform, &QPushButton::clicked, perform, [run = m_run] { run(ChartAction::perform); });
    m_bar->trailing()->addWidget(perform);
}

void ChartViewTopBar::addEdit()
{
    QPushButton *editButton = textButton(QStringLiteral("Edit"), "editButton", m_shownButtons->editKeys, m_bar);
    // Shared by the button's click and the tour stop, so that both open the editor the same way.
    const auto openEditor = [run = m_run] { run(ChartAction::edit); };
    QObject::connect(editButton, &QPushButton::clicked, editButton, openEditor);
    // With a tour, the CoachMarkTarget made with the button goes into the row in the button's
    // place.
    QWidget *editControl = editButton;
    if (m_services.coachTour != nullptr) {
        editControl = new CoachMarkTarget(*m_services.coachTour, &m_services.routes, {CoachMarkStopId::chartEditControl, openEditor, {}},
                                          editButton);
    }
    m_bar->trailing()->addWidget(editControl);
}
