/*
 * Builds the help dialog from the registry's rows, hands it to the modal host and suspends until
 * the dialog is destroyed. The same request acts as a toggle, with m_open telling which way it
 * goes.
 */
#include "shell/keyboard/shortcuts_help.h"

#include "shell/keyboard/app_shortcut_registry.h"
#include "shell/keyboard/dialog_outcome.h"
#include "shell/keyboard/help_sections.h"
#include "shell/keyboard/modal_layer_host.h"
#include "shell/keyboard/shortcuts_help_dialog.h"

#include <algorithm>

namespace {

constexpr int kMaxWidth = 620;

} // namespace

ShortcutsHelp::ShortcutsHelp(const AppShortcutRegistry &registry, ModalLayerHost &host)
    : m_registry(registry), m_host(host)
{
}

Task<> ShortcutsHelp::showShortcutsHelp(std::optional<QString> screenName, bool showUniversal)
{
    // The coroutine that opened the dialog is still waiting; the dialog's destruction completes
    // it, while this call returns at once.
    if (m_open) {
        m_host.closeModal(m_open);
        co_return;
    }
    const std::vector<ShortcutEntry> screenEntries =
        screenName ? m_registry.forScreen(*screenName) : std::vector<ShortcutEntry>{};
    std::optional<std::vector<ShortcutEntry>> universal;
    if (showUniversal)
        universal = AppShortcutRegistry::universal();

    const QSize window = m_host.windowSize();
    auto *dialog = new ShortcutsHelpDialog(screenName, mergeHelpSections(screenEntries, universal, screenName),
                                           window.width() >= 520);
    // Margins give way first: a 1000 by 700 window allows 620 by 644, a 600 wide one 536. The
    // outer max keeps tiny windows from yielding negative sizes.
    dialog->setMaximumSize(std::max(0, std::min(kMaxWidth, window.width() - 64)), std::max(0, window.height() - 56));
    dialog->resize(dialog->maximumSize());

    DialogOutcome<bool> closed;
    // Tied to destruction rather than to a button, so every way of closing resumes the waiting
    // coroutine.
    QObject::connect(dialog, &QObject::destroyed, [closed] { closed.complete(true); });
    ModalLayerHost *host = &m_host;
    QObject::connect(dialog, &ShortcutsHelpDialog::closeRequested, dialog, [host, dialog] { host->closeModal(dialog); });
    m_open = dialog;
    m_host.openModal(dialog, ModalLayerHost::Options{false, [host, dialog] { host->closeModal(dialog); }});
    dialog->setFocus();
    co_await closed;
}
