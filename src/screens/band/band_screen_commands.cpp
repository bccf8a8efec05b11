#include "screens/band/band_screen.h"

#include "screens/band/band_flows.h"
#include "screens/settings/settings_command.h"
#include "shell/keyboard/app_shortcut_registry.h"
#include "shell/keyboard/help_row.h"
#include "shell/menu/menu_services.h"
#include "shell/menu/shortcut_entry_lookup.h"

// The Rodo Dad's commands and the rows it adds to the shortcut help.

namespace {

Command bandCommand(QString id, QString label, std::function<void()> run, std::optional<LucideGlyph> icon, std::vector<KeyCombination> keys,
                    std::optional<QString> keysLabel, std::optional<QString> help, std::optional<MenuSection> section,
                    std::function<bool()> enabledWhen)
{
    return Command{std::move(id),   std::move(label), [run = std::move(run)](QWidget *) { run(); },
                   icon,            std::move(keys),  std::move(keysLabel),
                   section.has_value(), std::move(help), std::move(enabledWhen),
                   section,         false,            {}};
}

} // namespace

void BandScreen::registerShortcuts()
{
    const std::vector<Command> all = commands();
    const ShortcutEntryLookup entry(all, this);
    std::vector<ShortcutEntry> entries;
    for (const auto &[keys, text] : bandHubHelpRows(m_wide))
        entries.push_back(helpRow(keys, text));
    for (const char *id : {"band.new", "band.join", "band.invite", "band.copyCode", "band.shareInvite", "band.rotateCode", "band.renameLocal",
                           "band.deleteOrLeave", "band.contextMenu", "identity.signIn", "identity.signInEmail", "identity.signInApple"})
        entries.push_back(entry(QString::fromLatin1(id)));
    if (m_services.settings)
        entries.push_back(entry(QStringLiteral("app.settings")));
    m_services.shortcuts.registry.registerScreen(kBandHubName, std::move(entries), this);
}

std::vector<Command> BandScreen::commands()
{
    const auto enabled = [this](BandCommand command) { return [this, command] { return bandCommandEnabled(command, commandFacts()); }; };
    const auto onSelected = [this](std::function<void(const Band &)> run) {
        return [this, run = std::move(run)] {
            if (const std::optional<Band> band = selectedBand())
                run(*band);
        };
    };
    const auto plain = [](int key) { return std::vector<KeyCombination>{KeyCombination::plain(key)}; };
    const BandCommandFacts facts = commandFacts();
    const bool leaves = facts.selected && facts.selected->leaves();
    std::vector<Command> list;
    list.push_back(bandCommand("band.new", "New band...", [this] { m_flows->newBand(this); }, LucideGlyph::circlePlus, plain(Qt::Key_N), "N",
                               "New band", MenuSection::annotate, enabled(BandCommand::newBand)));
    list.push_back(bandCommand("band.join", "Join a band...", [this] { m_flows->joinBand(this, QString()); }, LucideGlyph::scanQrCode,
                               plain(Qt::Key_J), "J", "Join a band", MenuSection::annotate, enabled(BandCommand::join)));
    list.push_back(bandCommand("band.renameLocal", "Rename this band...", onSelected([this](const Band &band) {
                                   if (rightsOf(band).canRename())
                                       m_flows->renameBand(this, band);
                               }),
                               LucideGlyph::pencil, plain(Qt::Key_E), "E", "Rename this band", MenuSection::annotate,
                               enabled(BandCommand::renameLocal)));
    list.push_back(bandCommand("band.invite", "Invite your band...", [this] { invite(); }, LucideGlyph::userPlus, plain(Qt::Key_I), "I",
                               "Invite your band", MenuSection::annotate, enabled(BandCommand::invite)));
    list.push_back(bandCommand("band.copyCode", "Copy band code", onSelected([this](const Band &band) { m_flows->copyCode(band); }),
                               LucideGlyph::copy, plain(Qt::Key_C), "C", "Copy the band code", MenuSection::annotate,
                               enabled(BandCommand::copyCode)));
    list.push_back(bandCommand("band.shareInvite", "Share invite", onSelected([this](const Band &band) { m_flows->shareInvite(this, band); }),
                               LucideGlyph::share, plain(Qt::Key_S), "S", "Share invite", MenuSection::annotate,
                               enabled(BandCommand::shareInvite)));
    list.push_back(bandCommand("band.rotateCode", "Rotate band code", onSelected([this](const Band &band) { m_flows->rotateCode(this, band); }),
                               LucideGlyph::refreshCw, plain(Qt::Key_R), "R", "Rotate the band code (manager)", MenuSection::annotate,
                               enabled(BandCommand::rotateCode)));
    list.push_back(bandCommand("band.deleteOrLeave", leaves ? "Leave this band..." : "Delete this band...",
                               onSelected([this](const Band &band) { m_flows->deleteOrLeaveBand(this, band); }),
                               leaves ? LucideGlyph::logOut : LucideGlyph::trash, plain(Qt::Key_Delete), "Delete",
                               "Delete or leave the selected band", MenuSection::annotate, enabled(BandCommand::deleteOrLeave)));
    list.push_back(bandCommand("band.backup", "Backup library...", [this] { m_flows->backupLibrary(this); }, LucideGlyph::save, {},
                               std::nullopt, std::nullopt, MenuSection::share, enabled(BandCommand::backup)));
    list.push_back(bandCommand("band.restore", "Restore from backup...", [this] { m_flows->restoreLibrary(this); }, LucideGlyph::rotateCcw,
                               {}, std::nullopt, std::nullopt, MenuSection::share, enabled(BandCommand::restore)));
    list.push_back(bandCommand("band.cloudBackup", "Cloud backup...", [this] { m_flows->openCloudBackup(this); }, LucideGlyph::cloudUpload,
                               {}, std::nullopt, std::nullopt, MenuSection::share, enabled(BandCommand::cloudBackup)));
    list.push_back(bandCommand("identity.signIn", "Sign in with Google", [this] { m_flows->signInWithGoogle(); }, LucideGlyph::logIn,
                               plain(Qt::Key_G), "G", "Sign in with Google", MenuSection::account, enabled(BandCommand::signIn)));
    list.push_back(bandCommand("identity.signInEmail", "Sign in with Email",
                               [this] { m_flows->openEmailCodeDialog(this, m_user && m_user->isAnonymous()); }, std::nullopt,
                               {KeyCombination::shifted(Qt::Key_M)}, "Shift+M", "Sign in with Email", std::nullopt,
                               enabled(BandCommand::signInEmail)));
    list.push_back(bandCommand("identity.signInApple", "Sign in with Apple", [this] { m_flows->signInWithApple(); }, std::nullopt,
                               {KeyCombination::shifted(Qt::Key_A)}, "Shift+A", "Sign in with Apple", std::nullopt,
                               enabled(BandCommand::signInApple)));
    list.push_back(bandCommand("identity.upgrade", "Upgrade account", [this] { m_flows->openUpgradeChooser(this, true); },
                               LucideGlyph::circleArrowUp, {}, std::nullopt, std::nullopt, MenuSection::account, enabled(BandCommand::upgrade)));
    list.push_back(bandCommand("identity.emailPreferences", "Email preferences", [this] { m_flows->openEmailPreferences(this); },
                               LucideGlyph::mail, {}, std::nullopt, std::nullopt, MenuSection::account,
                               enabled(BandCommand::emailPreferences)));
    list.push_back(bandCommand("identity.signOut", "Sign out", [this] { m_flows->signOut(); }, LucideGlyph::logOut, {}, std::nullopt,
                               std::nullopt, MenuSection::account, enabled(BandCommand::signOut)));
    if (m_services.settings)
        list.push_back(standardSettingsCommand(*m_services.settings));
    list.push_back(bandCommand("band.contextMenu", "Show actions for the selected band", [this] { showManageMenu(); }, std::nullopt,
                               {KeyCombination::shifted(Qt::Key_F10), KeyCombination::plain(Qt::Key_Menu)}, "Shift+F10 or Menu",
                               "Show actions for the selected band", std::nullopt, enabled(BandCommand::contextMenu)));
    return list;
}
