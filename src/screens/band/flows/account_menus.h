#pragma once

#include "common/async/task.h"

#include <QToolButton>
#include <functional>
#include <optional>

class QMenu;

// The account menu at the end of the signed-in strip: "Manage" with its arrow, or three dots when
// compact; disabled while the screen is busy. A guest is offered the upgrade first.
class ManageMenuButton final : public QToolButton {
    Q_OBJECT
public:
    static constexpr int kEntryHeightPx = 48;

    struct Actions {
        std::function<void()> upgrade;
        std::function<void()> emailPreferences;
        std::function<void()> signOut;
        std::function<void()> deleteAccount;
    };

    ManageMenuButton(bool compact, bool offerUpgrade, bool busy, Actions actions, QWidget *parent = nullptr);

    // The entries' labels, top to bottom.
    QStringList entries() const;
    QMenu *entryMenu() const { return m_menu; }

private:
    QMenu *m_menu;
};

enum class SignInProvider { google, apple, email };

// The provider chooser: Google, Apple and e-mail rows, 48 pixels tall, Google focused, anchored
// left of the window's centre near its bottom. None when dismissed.
Task<std::optional<SignInProvider>> pickSignInProvider(QWidget *window);
// The chooser's menu while it is open, for tests and the focus check.
QMenu *openSignInChooser(QWidget *window, std::function<void(std::optional<SignInProvider>)> chosen);
