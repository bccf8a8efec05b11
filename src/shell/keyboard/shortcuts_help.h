#pragma once

#include "common/async/task.h"

#include <QPointer>
#include <QString>
#include <optional>

class AppShortcutRegistry;
class ModalLayerHost;
class QWidget;

// Opens the keyboard help: the screen's registered rows and the universal rows in sections.
class ShortcutsHelp {
public:
    ShortcutsHelp(const AppShortcutRegistry &registry, ModalLayerHost &host);

    // Completes when the help closes. While a help is open, a second request closes it.
    Task<> showShortcutsHelp(std::optional<QString> screenName, bool showUniversal = true);
    bool isOpen() const { return !m_open.isNull(); }

private:
    const AppShortcutRegistry &m_registry;
    ModalLayerHost &m_host;
    QPointer<QWidget> m_open;
};
