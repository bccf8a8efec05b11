/*
 * Builds two menus: the account menu that a tool button owns, and the provider chooser opened over
 * a window. The account entries run callbacks given at construction. The chooser reports through
 * one callback, which pickSignInProvider turns into a value that a coroutine can await. A chosen
 * row and a dismissal share one once-only answer, so the waiting caller gets a provider or none,
 * and never a second result.
 */
#include "screens/band/flows/account_menus.h"

#include "common/async/completion.h"
#include "screens/band/flows/sign_in_marks.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/lucide_icon.h"
#include "shell/widgets/popup_placement.h"
#include "shell/widgets/sized_font.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPixmap>

namespace {

constexpr int kChooserMinWidthPx = 260;
constexpr int kChooserMaxWidthPx = 320;
constexpr int kChooserLeftOfCentrePx = 120;
constexpr int kChooserAboveBottomPx = 200;
constexpr int kManageArrowRoomPx = 14;

// A chooser row: the mark, then the label; its height comes from the menu's style.
QAction *chooserRow(QMenu *menu, QWidget *mark, const QString &label)
{
    // The pixmap is sized in device pixels and then told its ratio, which keeps the mark sharp: 18
    // by 18 at a ratio of 2 is stored as 36 by 36 and still laid out as 18.
    QPixmap picture(mark->size() * mark->devicePixelRatioF());
    picture.setDevicePixelRatio(mark->devicePixelRatioF());
    picture.fill(Qt::transparent);
    // Without DrawWindowBackground in the flags, the mark's own background is left out and the
    // transparent fill stays around it.
    mark->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    // The caller hands over a fresh mark without a parent. Only its picture is needed from here
    // on, so it is freed here.
    delete mark;
    QAction *action = menu->addAction(QIcon(picture), label);
    action->setObjectName(label);
    return action;
}

} // namespace

ManageMenuButton::ManageMenuButton(bool compact, bool offerUpgrade, bool busy, Actions actions, QWidget *parent)
    : QToolButton(parent), m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("manageAccount"));
    setPopupMode(QToolButton::InstantPopup);
    // Busy is read once, here. A button for another busy state has to be built anew, as the
    // account strip does when it rebuilds.
    setEnabled(!busy);
    setAutoRaise(true);
    ShortcutTooltip::attach(this, QStringLiteral("Manage account"));
    if (compact) {
        setAccessibleName(QStringLiteral("Manage account"));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(4, 0, 4, 0);
        row->addWidget(new LucideIcon(LucideGlyph::menu, 18, this), 0, Qt::AlignCenter);
        setFixedSize(30, 30);
    } else {
        setText(QStringLiteral("Manage"));
        setToolButtonStyle(Qt::ToolButtonTextOnly);
        setFont(sizedFont(font(), 12));
        setForegroundRole(QPalette::PlaceholderText);
    }
    // The arrow sits beside the word, centred, instead of over its last letter.
    setStyleSheet(compact ? QStringLiteral("QToolButton::menu-indicator { image: none; }")
                          : QStringLiteral("QToolButton { padding-right: %1px; } QToolButton::menu-indicator { subcontrol-origin: padding; "
                                           "subcontrol-position: right center; }")
                                .arg(kManageArrowRoomPx));
    // The label doubles as the action's object name. An empty callback leaves its entry visible
    // but without effect, where calling it unchecked would throw.
    const auto entry = [this](const QString &label, std::function<void()> run) {
        QAction *action = m_menu->addAction(label);
        action->setObjectName(label);
        connect(action, &QAction::triggered, this, [run = std::move(run)] {
            if (run)
                run();
        });
    };
    m_menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: %1px; padding: 0 16px; }").arg(kEntryHeightPx - 8));
    if (offerUpgrade)
        entry(QStringLiteral("Upgrade account"), std::move(actions.upgrade));
    entry(QStringLiteral("Email preferences"), std::move(actions.emailPreferences));
    entry(QStringLiteral("Sign out"), std::move(actions.signOut));
    entry(QStringLiteral("Delete account"), std::move(actions.deleteAccount));
    setMenu(m_menu);
}

QStringList ManageMenuButton::entries() const
{
    // Read back from the menu itself, so the upgrade entry is listed only when the constructor
    // added it.
    QStringList labels;
    for (QAction *action : m_menu->actions())
        labels << action->text();
    return labels;
}

QMenu *openSignInChooser(QWidget *window, std::function<void(std::optional<SignInProvider>)> chosen)
{
    auto *menu = new QMenu(window);
    menu->setObjectName(QStringLiteral("signInChooser"));
    // The menu deletes itself once closed, so the pointer returned below must not be kept past
    // that.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setMinimumWidth(kChooserMinWidthPx);
    menu->setMaximumWidth(kChooserMaxWidthPx);
    // The answer is copied into several handlers. The flag is shared through a pointer so that all
    // copies see the same one; a bool captured by value would let each copy answer once.
    auto answered = std::make_shared<bool>(false);
    const auto answer = [answered, chosen](std::optional<SignInProvider> provider) {
        if (std::exchange(*answered, true))
            return;
        chosen(provider);
    };
    menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: %1px; padding: 0 16px 0 8px; } QMenu::icon { padding-left: 8px; }")
                            .arg(ManageMenuButton::kEntryHeightPx - 8));
    QAction *google = chooserRow(menu, new GoogleGLogo, QStringLiteral("Sign in with Google"));
    chooserRow(menu, new AppleLogo, QStringLiteral("Sign in with Apple"));
    chooserRow(menu, new LucideIcon(LucideGlyph::mailOpen, 18), QStringLiteral("Sign in with Email"));
    const QList<QAction *> rows = menu->actions();
    // Rows are told apart by position: 0 is Google, 1 is Apple, and the remaining one is e-mail. A
    // new or moved row needs this mapping changed with it.
    QObject::connect(menu, &QMenu::triggered, menu, [answer, rows](QAction *action) {
        const int index = static_cast<int>(rows.indexOf(action));
        answer(index == 0 ? SignInProvider::google : index == 1 ? SignInProvider::apple : SignInProvider::email);
    });
    // QMenu hides before it emits triggered, so answering none right here would beat the choice.
    // With Apple picked, hiding queues the none, triggered answers Apple and sets the flag, and
    // the queued call then returns early. The application object receives the call, so it still
    // runs if the menu is gone by then.
    QObject::connect(menu, &QMenu::aboutToHide, menu, [answer] {
        // A triggered row answers first; hiding without one is a dismissal.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [answer] { answer(std::nullopt); }, Qt::QueuedConnection);
    });
    // In a window of 1000 by 700, the centre is at x 499 and the bottom at y 699, which puts the
    // anchor at 379, 499.
    const QRect area = window->rect();
    const QPoint anchor(area.center().x() - kChooserLeftOfCentrePx, area.bottom() - kChooserAboveBottomPx);
    popupInWindow(*menu, *window, QRect(anchor, QSize(0, 0)));
    menu->setActiveAction(google);
    return menu;
}

Task<std::optional<SignInProvider>> pickSignInProvider(QWidget *window)
{
    Completion<std::optional<SignInProvider>> picked;
    // The callback owns a copy of the completion, because it runs after openSignInChooser has
    // returned.
    openSignInChooser(window, [picked](std::optional<SignInProvider> provider) { picked.complete(provider); });
    co_return co_await picked;
}
