/*
 * Builds the band screen's command list and picks from it the entries that the shortcut help
 * shows. The commands written out here pair a run callback, which hands over to the flows or to
 * the screen's own methods, with an enabledWhen callback that works out the facts afresh whenever
 * it is asked. Labels and icons, by contrast, are fixed while the list is built. The callbacks
 * hold a bare pointer to the screen, so a list must not be used once the screen is gone.
 */
#include "screens/band/band_screen.h"

#include "screens/band/seams/band_flows.h"
#include "screens/band/seams/band_hub_keys.h"
#include "screens/settings/settings_command.h"
#include "shell/keyboard/app_shortcut_registry.h"
#include "shell/keyboard/help_row.h"
#include "shell/menu/menu_services.h"
#include "shell/menu/shortcut_entry_lookup.h"

// The Rodo Dad's commands and the rows it adds to the shortcut help.

void BandScreen::registerShortcuts()
{
    // The help is put together from one snapshot of the list: first the rows that only describe
    // keys, then entries looked up by command id. m_wide is read once here, so a change between
    // the wide and the narrow layout reaches the help only through another registration.
    const std::vector<Command> all = commands();
    const ShortcutEntryLookup entry(all, this);
    std::vector<ShortcutEntry> entries;
    for (const auto &[keys, text] : bandHubHelpRows(m_wide))
        entries.push_back(helpRow(keys, text));
    // Each id has to match a Command id in commands() exactly, so one renamed there must be
    // renamed here too. Commands without keys, such as band.backup and identity.signOut, are not
    // listed, as they have no shortcut to show.
    for (const char *id : {"band.new", "band.join", "band.invite", "band.copyCode", "band.shareInvite", "band.rotateCode", "band.renameLocal",
                           "band.deleteOrLeave", "band.contextMenu", "identity.signIn", "identity.signInEmail", "identity.signInApple"})
        entries.push_back(entry(QString::fromLatin1(id)));
    // The same test guards the settings command in commands(), so its entry is looked up only when
    // the list holds that command.
    if (m_services.settings)
        entries.push_back(entry(QStringLiteral("app.settings")));
    m_services.shortcuts.registry.registerScreen(kBandHubName, std::move(entries), this);
}

// The fields in each initializer must follow the order in which Command declares them, as C++
// requires of designated initializers, so a field added to an entry has to go in its declared
// place.
std::vector<Command> BandScreen::commands()
{
    // Two nested lambdas: the outer one binds a BandCommand, the inner one calls commandFacts()
    // each time it is asked. Whether a command is enabled therefore follows a sign-in or a new
    // selection that comes after the list was built.
    const auto enabled = [this](BandCommand command) { return [this, command] { return bandCommandEnabled(command, commandFacts()); }; };
    // The selected band is looked up when the command runs, not when the list is built, and with
    // none selected the command does nothing. The band passed on is a local copy that lives only
    // until run returns, so a flow that waits for something needs a copy of its own.
    const auto onSelected = [this](std::function<void(const Band &)> run) {
        return [this, run = std::move(run)](QWidget *) {
            if (const std::optional<Band> band = selectedBand())
                run(*band);
        };
    };
    // One key without modifiers. E, I, C, S, R and Delete are taken below, and bandHubKeys holds
    // further keys, so the key of a new command has to be checked against both.
    const auto plain = [](int key) { return std::vector<KeyCombination>{KeyCombination::plain(key)}; };
    const BandCommandFacts facts = commandFacts();
    // Decides the wording of band.deleteOrLeave further down. With no band selected it is false,
    // so the command reads as a deletion; testing selected first also keeps the arrow off an empty
    // selection.
    const bool leaves = facts.selected && facts.selected->leaves();
    std::vector<Command> list;
    list.push_back(Command{.id = "band.new",
                           .label = "New band...",
                           .run = [this](QWidget *) { m_flows->newBand(this); },
                           .icon = LucideGlyph::circlePlus,
                           .activators = bandHubKeys::newBand(),
                           .showInMenu = true,
                           .helpLabel = "New band",
                           .enabledWhen = enabled(BandCommand::newBand),
                           .section = MenuSection::annotate});
    list.push_back(Command{.id = "band.join",
                           .label = "Join a band...",
                           .run = [this](QWidget *) { m_flows->joinBand(this, QString()); },
                           .icon = LucideGlyph::scanQrCode,
                           .activators = bandHubKeys::joinBand(),
                           .showInMenu = true,
                           .helpLabel = "Join a band",
                           .enabledWhen = enabled(BandCommand::join),
                           .section = MenuSection::annotate});
    list.push_back(Command{.id = "band.renameLocal",
                           .label = "Rename this band...",
                           .run = onSelected([this](const Band &band) {
                               // The right is checked here as well as in enabledWhen, for the band
                               // selected at this moment, so a run that did not ask enabledWhen
                               // first still opens no rename without the right to it.
                               if (rightsOf(band).canRename())
                                   m_flows->renameBand(this, band);
                           }),
                           .icon = LucideGlyph::pencil,
                           .activators = plain(Qt::Key_E),
                           .showInMenu = true,
                           .helpLabel = "Rename this band",
                           .enabledWhen = enabled(BandCommand::renameLocal),
                           .section = MenuSection::annotate});
    // Not wrapped in onSelected, so invite() is called even when no band is selected.
    list.push_back(Command{.id = "band.invite",
                           .label = "Invite your band...",
                           .run = [this](QWidget *) { invite(); },
                           .icon = LucideGlyph::userPlus,
                           .activators = plain(Qt::Key_I),
                           .showInMenu = true,
                           .helpLabel = "Invite your band",
                           .enabledWhen = enabled(BandCommand::invite),
                           .section = MenuSection::annotate});
    list.push_back(Command{.id = "band.copyCode",
                           .label = "Copy band code",
                           .run = onSelected([this](const Band &band) { m_flows->copyCode(band); }),
                           .icon = LucideGlyph::copy,
                           .activators = plain(Qt::Key_C),
                           .showInMenu = true,
                           .helpLabel = "Copy the band code",
                           .enabledWhen = enabled(BandCommand::copyCode),
                           .section = MenuSection::annotate});
    list.push_back(Command{.id = "band.shareInvite",
                           .label = "Share invite",
                           .run = onSelected([this](const Band &band) { m_flows->shareInvite(this, band); }),
                           .icon = LucideGlyph::share,
                           .activators = plain(Qt::Key_S),
                           .showInMenu = true,
                           .helpLabel = "Share invite",
                           .enabledWhen = enabled(BandCommand::shareInvite),
                           .section = MenuSection::annotate});
    list.push_back(Command{.id = "band.rotateCode",
                           .label = "Rotate band code",
                           .run = onSelected([this](const Band &band) { m_flows->rotateCode(this, band); }),
                           .icon = LucideGlyph::refreshCw,
                           .activators = plain(Qt::Key_R),
                           .showInMenu = true,
                           .helpLabel = "Rotate the band code (manager)",
                           .enabledWhen = enabled(BandCommand::rotateCode),
                           .section = MenuSection::annotate});
    // Label and icon follow the selection as it stood when the list was built, while the flow gets
    // the band selected when the command runs. If the selection moves from a band to leave to one
    // to delete, the list must be built again before the words fit. The help label names both
    // outcomes because it is the same for either.
    list.push_back(Command{.id = "band.deleteOrLeave",
                           .label = leaves ? "Leave this band..." : "Delete this band...",
                           .run = onSelected([this](const Band &band) { m_flows->deleteOrLeaveBand(this, band); }),
                           .icon = leaves ? LucideGlyph::logOut : LucideGlyph::trash,
                           .activators = plain(Qt::Key_Delete),
                           .showInMenu = true,
                           .helpLabel = "Delete or leave the selected band",
                           .enabledWhen = enabled(BandCommand::deleteOrLeave),
                           .section = MenuSection::annotate});
    // This command and the next two take no band, so they run without onSelected. They set neither
    // keys nor a help label and are offered through the menu alone.
    list.push_back(Command{.id = "band.backup",
                           .label = "Backup library...",
                           .run = [this](QWidget *) { m_flows->backupLibrary(this); },
                           .icon = LucideGlyph::save,
                           .showInMenu = true,
                           .enabledWhen = enabled(BandCommand::backup),
                           .section = MenuSection::share});
    list.push_back(Command{.id = "band.restore",
                           .label = "Restore from backup...",
                           .run = [this](QWidget *) { m_flows->restoreLibrary(this); },
                           .icon = LucideGlyph::rotateCcw,
                           .showInMenu = true,
                           .enabledWhen = enabled(BandCommand::restore),
                           .section = MenuSection::share});
    list.push_back(Command{.id = "band.cloudBackup",
                           .label = "Cloud backup...",
                           .run = [this](QWidget *) { m_flows->openCloudBackup(this); },
                           .icon = LucideGlyph::cloudUpload,
                           .showInMenu = true,
                           .enabledWhen = enabled(BandCommand::cloudBackup),
                           .section = MenuSection::share});
    list.push_back(Command{.id = "identity.signIn",
                           .label = "Sign in with Google",
                           .run = [this](QWidget *) { m_flows->signInWithGoogle(); },
                           .icon = LucideGlyph::logIn,
                           .activators = bandHubKeys::signInWithGoogle(),
                           .showInMenu = true,
                           .helpLabel = "Sign in with Google",
                           .enabledWhen = enabled(BandCommand::signIn),
                           .section = MenuSection::account});
    // The flag marks an upgrade: it is true for a guest, who is signed in anonymously, and false
    // for a real account or no user at all. m_user is read when the command runs, so a list built
    // before the guest session began still passes the right value.
    list.push_back(Command{.id = "identity.signInEmail",
                           .label = "Sign in with Email",
                           .run = [this](QWidget *) { m_flows->openEmailCodeDialog(this, m_user && m_user->isAnonymous()); },
                           .activators = bandHubKeys::signInWithEmail(),
                           .helpLabel = "Sign in with Email",
                           .enabledWhen = enabled(BandCommand::signInEmail)});
    list.push_back(Command{.id = "identity.signInApple",
                           .label = "Sign in with Apple",
                           .run = [this](QWidget *) { m_flows->signInWithApple(); },
                           .activators = {KeyCombination::shifted(Qt::Key_A)},
                           .helpLabel = "Sign in with Apple",
                           .enabledWhen = enabled(BandCommand::signInApple)});
    // The true asks for the offer to merge a local band once the account has been linked.
    list.push_back(Command{.id = "identity.upgrade",
                           .label = "Upgrade account",
                           .run = [this](QWidget *) { m_flows->openUpgradeChooser(this, true); },
                           .icon = LucideGlyph::circleArrowUp,
                           .showInMenu = true,
                           .enabledWhen = enabled(BandCommand::upgrade),
                           .section = MenuSection::account});
    list.push_back(Command{.id = "identity.emailPreferences",
                           .label = "Email preferences",
                           .run = [this](QWidget *) { m_flows->openEmailPreferences(this); },
                           .icon = LucideGlyph::mail,
                           .showInMenu = true,
                           .enabledWhen = enabled(BandCommand::emailPreferences),
                           .section = MenuSection::account});
    list.push_back(Command{.id = "identity.signOut",
                           .label = "Sign out",
                           .run = [this](QWidget *) { m_flows->signOut(); },
                           .icon = LucideGlyph::logOut,
                           .showInMenu = true,
                           .enabledWhen = enabled(BandCommand::signOut),
                           .section = MenuSection::account});
    // Present only when the run provides settings services, so positions in the list are not
    // fixed; look commands up by id.
    if (m_services.settings)
        list.push_back(standardSettingsCommand(*m_services.settings));
    // Shift+F10 and the Menu key are the usual desktop keys for a context menu, so both are bound
    // to the one command.
    list.push_back(Command{.id = "band.contextMenu",
                           .label = "Show actions for the selected band",
                           .run = [this](QWidget *) { showManageMenu(); },
                           .activators = {KeyCombination::shifted(Qt::Key_F10), KeyCombination::plain(Qt::Key_Menu)},
                           .helpLabel = "Show actions for the selected band",
                           .enabledWhen = enabled(BandCommand::contextMenu)});
    return list;
}
