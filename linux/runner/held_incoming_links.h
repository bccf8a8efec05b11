#pragma once

#include "app_entry.h"

#include <QStringList>

// The host's incoming links: the launch's first link is the initial link; every other link,
// launch ones included, waits here until the app listens and then goes to it in order.
class HeldIncomingLinks final : public IncomingLinks {
public:
    explicit HeldIncomingLinks(const QStringList &launchLinks);

    QString initialLink() override;
    void setListener(std::function<void(const QString &link)> listener) override;

    // A link that reached the running instance later.
    void receive(const QString &link);

private:
    QString m_initial;
    QStringList m_held;
    std::function<void(const QString &)> m_listener;
};
