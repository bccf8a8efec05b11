/*
 * Builds the two tab pages into one stack and switches between them, from a page's callback or the
 * keyboard, through select(), which keeps the visible page, the active marks and the focus proxy
 * in step. The constructor also registers the two key handlers and ties the menu's trash item to
 * this band, a tie the destructor undoes. Both key handlers ask mayTakeKeys() before acting. The
 * first show event starts the background jobs, so building a shell alone starts none.
 */
#include "shell/home/app_tab_shell.h"

#include "common/async/fire_and_forget.h"
#include "settings/updates/update_checks.h"
#include "shell/keyboard/app_key_filter.h"
#include "shell/keyboard/route_stack.h"
#include "shell/keyboard/tab_active.h"
#include "shell/menu/menu_services.h"
#include "shell/root/app_top_bar.h"
#include "shell/updates/update_available_dialog.h"
#include "shell/updates/update_indicator_icon.h"
#include "shell/updates/update_notices.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// An honest empty tab until the library screens fill it: the top bar and a line that says so.
QWidget *emptyTab(const QString &objectName, const QString &title, const QString &bandName, UpdateNotices *updates)
{
    auto *tab = new QWidget();
    tab->setObjectName(objectName);
    tab->setAttribute(Qt::WA_StyledBackground);
    tab->setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new AppTopBar(bandName + QStringLiteral(" · ") + title, tab);
    if (updates)
        bar->trailing()->addWidget(new UpdateIndicatorIcon(*updates, bar));
    layout->addWidget(bar);
    auto *empty = new QLabel(title + QStringLiteral(" are not available in this build yet."), tab);
    empty->setObjectName(QStringLiteral("emptyTabText"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setEnabled(false);
    layout->addWidget(empty, 1);
    return tab;
}

// Other modifiers may be held too, so Ctrl+Shift+Tab also passes.
bool controlHeld(const QKeyEvent &event)
{
    return event.modifiers().testFlag(Qt::ControlModifier);
}

} // namespace

AppTabShell::AppTabShell(QString bandId, QString bandName, Services services, QWidget *parent)
    : QWidget(parent), m_bandId(std::move(bandId)), m_services(std::move(services)), m_tabs(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("appTabShell"));
    const QString names[] = {QStringLiteral("Songs"), QStringLiteral("Setlists")};
    for (int index = 0; index < 2; ++index) {
        TabPageContext tab{m_bandId, bandName, m_services.serverBacked, index, [this](int i) { select(i); }};
        QWidget *page = m_services.buildTabPage ? m_services.buildTabPage(tab) : nullptr;
        // The fallback's object name comes from the title: "Songs" gives "songsTab".
        if (page == nullptr)
            page = emptyTab(names[index].toLower() + QStringLiteral("Tab"), names[index], bandName, m_services.updates);
        // Pages are added in loop order, so a page's stack index is its tab index; select() and
        // selectedTab() rely on that.
        m_tabs->addWidget(page);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
    setFocusProxy(m_tabs->widget(0));
    // The stack already shows its first page; this call also marks the other one inactive.
    select(0);
    m_ctrlTab = m_services.keys.addHandler([this](const QKeyEvent &event) { return onCtrlTab(event); });
    m_ctrlB = m_services.keys.addHandler([this](const QKeyEvent &event) { return onCtrlB(event); });
    if (m_services.menu && m_services.openTrash && m_services.watchTrashHasItems) {
        TrashMenuState &trash = m_services.menu->trash;
        trash.setOpener(m_services.openTrash);
        m_trashWatch = m_services.watchTrashHasItems();
        // The callback holds a reference into the menu services, so these must outlive the shell.
        m_trashHasItems = m_trashWatch->subscribe([&trash](const bool &hasItems) { trash.setHasItems(hasItems); });
    }
    // Join here: the signed-out flag of the band chip.
}

AppTabShell::~AppTabShell()
{
    // The subscription is active only if the constructor joined the trash item, so the menu is
    // known to be non-null here.
    if (m_trashHasItems.isActive()) {
        m_services.menu->trash.setOpener({});
        m_services.menu->trash.setHasItems(false);
    }
}

int AppTabShell::selectedTab() const
{
    return m_tabs->currentIndex();
}

void AppTabShell::select(int index)
{
    // Read before the switch, because hiding the old page takes its focus away.
    const bool hadFocus = m_tabs->currentWidget() != nullptr && m_tabs->currentWidget()->hasFocus();
    // The index must be 0 or 1: the stack ignores any other, but the loop below would then leave
    // no tab active.
    m_tabs->setCurrentIndex(index);
    for (int i = 0; i < m_tabs->count(); ++i) {
        QWidget *tab = m_tabs->widget(i);
        // The hidden tab keeps its state but takes neither focus nor keys.
        TabActive::set(tab, i == index);
    }
    setFocusProxy(m_tabs->currentWidget());
    // Focus moves along only if the old page had it, so a switch never pulls it from a widget
    // elsewhere.
    if (hadFocus)
        m_tabs->currentWidget()->setFocus(Qt::TabFocusReason);
}

void AppTabShell::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Qt sends a show event each time the page reappears, for example after being hidden; the flag
    // limits the jobs to one start per shell.
    if (m_firstShown)
        return;
    m_firstShown = true;
    if (m_services.startupMaintenance)
        fireAndForget(m_services.startupMaintenance(), QStringLiteral("startup maintenance"));
    if (UpdateNotices *updates = m_services.updates) {
        fireAndForget(offerUpdate(this, *updates, m_services.suppressUpdatePrompt), QStringLiteral("update check"));
        fireAndForget(updates->checks.gate.checkOnce(updates->runningVersion), QStringLiteral("minimum-version check"));
    }
}

bool AppTabShell::mayTakeKeys() const
{
    // Without menu services the menu counts as closed, and the route alone decides.
    const bool menuOpen = m_services.menu != nullptr && m_services.menu->controller.isOpen();
    return !menuOpen && m_services.routes.isRouteCurrent(this);
}

bool AppTabShell::onCtrlTab(const QKeyEvent &event)
{
    // Auto-repeat is refused so that holding the keys switches once instead of flickering between
    // tabs.
    if (event.type() != QEvent::KeyPress || event.isAutoRepeat() || !controlHeld(event))
        return false;
    // Qt reports Shift+Tab as Key_Backtab; with two tabs, both directions lead to the same one.
    if ((event.key() != Qt::Key_Tab && event.key() != Qt::Key_Backtab) || !mayTakeKeys())
        return false;
    select(selectedTab() == 0 ? 1 : 0);
    return true;
}

bool AppTabShell::onCtrlB(const QKeyEvent &event)
{
    if (event.type() != QEvent::KeyPress || event.key() != Qt::Key_B || !controlHeld(event))
        return false;
    // The null check must stay here, since mayTakeKeys() accepts a missing menu.
    if (m_services.menu == nullptr || !m_services.menu->band.hasOpener() || !mayTakeKeys())
        return false;
    m_services.menu->band.open(this);
    return true;
}
