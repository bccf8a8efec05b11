#include "screens/chart_view/chart_view_screen.h"

#include "screen_models/chart_view/chart_top_bar.h"
#include "screens/chart_view/chart_action_glyph.h"
#include "screens/chart_view/top_bar_title.h"
#include "screens/chords/chord_diagram_icon.h"
#include "screens/reference/reference_controls.h"
#include "shell/keyboard/message_bar_host.h"
#include "shell/keyboard/route_stack.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/menu/menu_services.h"
#include "shell/menu_widgets/global_menu_button.h"
#include "shell/root/app_top_bar.h"
#include "shell/tour/coach_mark_target.h"
#include "shell/tour/model/first_run_coach_tour.h"
#include "shell/widgets/nav_toggle_button.h"

#include <QBoxLayout>
#include <QPushButton>

QWidget *ChartViewScreen::buildTopBar()
{
    AppTopBar::Options options;
    options.routes = &m_services.shortcuts.routes;
    options.messages = &m_services.messages;
    m_topBar = new AppTopBar(QString(), options, this);
    m_topBar->setObjectName(QStringLiteral("chartTopBar"));
    m_title = new TopBarTitle(*m_topBar);
    return m_topBar;
}

// The buttons are made again only when the bar's model says they changed.
void ChartViewScreen::refreshTopBar()
{
    const Song &song = m_model.song();
    ChartTopBarInputs inputs{windowWidth(),
                             song.title(),
                             song.artist(),
                             !m_pdf->isPdfMode(),
                             m_model.displayedChart().hasChords(),
                             m_switches,
                             m_notes->orphanCount(),
                             canEdit(),
                             m_services.seams.referenceInvoker != nullptr && bool(m_services.seams.referenceView),
                             song.toSummary(),
                             m_localAudio.has_value()};
    ChartTopBar bar = chartTopBar(inputs);
    m_title->setTexts(bar.title, bar.artist);
    if (m_topBarFor == bar.buttons)
        return;
    m_topBarFor = std::move(bar.buttons);
    QHBoxLayout *trailing = m_topBar->trailing();
    while (QLayoutItem *item = trailing->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QPointer<ChartViewScreen> page(this);
    for (const ChartTopBarToggle &toggle : m_topBarFor->toggles) {
        NavToggleButton::Config config;
        config.icon = chartActionGlyph(toggle.action);
        if (toggle.action == ChartAction::toggleChordHelp)
            config.iconView = new ChordDiagramIcon(kTopNavIconButtonStyle.iconSize);
        config.badgeCount = toggle.badge;
        config.active = toggle.active;
        config.tooltip = toggle.tooltip;
        config.keys = toggle.keys;
        auto *button = new NavToggleButton(config, m_topBar);
        button->setObjectName(toggle.name);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QAbstractButton::clicked, this, [page, action = toggle.action] {
            if (page)
                page->run(action);
        });
        trailing->addWidget(button);
    }
    if (m_topBarFor->referenceSong) {
        trailing->addWidget(new ReferenceControls(*m_services.seams.referenceInvoker, m_services.seams.referenceView,
                                                  ReferenceControls::Args{*m_topBarFor->referenceSong, m_topBarFor->hasLocalAudio, false}, m_topBar));
    }
    auto *perform = new QPushButton(QStringLiteral("Perform"), m_topBar);
    perform->setObjectName(QStringLiteral("performButton"));
    perform->setFocusPolicy(Qt::NoFocus);
    ShortcutTooltip::attach(perform, QStringLiteral("Perform"), QStringLiteral("F5"));
    connect(perform, &QPushButton::clicked, this, [page] {
        if (page)
            page->run(ChartAction::perform);
    });
    trailing->addWidget(perform);
    if (m_topBarFor->edit) {
        auto *editButton = new QPushButton(QStringLiteral("Edit"), m_topBar);
        editButton->setObjectName(QStringLiteral("editButton"));
        editButton->setFocusPolicy(Qt::NoFocus);
        ShortcutTooltip::attach(editButton, QStringLiteral("Edit"), QStringLiteral("E"));
        const auto openEditor = [page] {
            if (page)
                page->edit();
        };
        connect(editButton, &QPushButton::clicked, this, openEditor);
        QWidget *editControl = editButton;
        if (m_services.coachTour != nullptr) {
            editControl = new CoachMarkTarget(*m_services.coachTour, &m_services.shortcuts.routes,
                                              {CoachMarkStopId::chartEditControl, openEditor, {}}, editButton);
        }
        trailing->addWidget(editControl);
    }
    if (m_services.shortcuts.menu != nullptr)
        trailing->addWidget(new GlobalMenuButton(m_services.shortcuts.menu->controller, m_topBar));
}
