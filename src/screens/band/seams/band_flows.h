#pragma once

#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class AuthUser;
class Band;
class BandMemberInfo;
class BandScreenHost;
class QWidget;
struct BandScreenServices;

// What the band detail pane offers for a local band: the ids of local bands with content that may
// be merged into a cloud band, and whether the user may write to any listed cloud band.
struct BandMergeState {
    QSet<QString> mergeableLocalBandIds;
    bool hasWritableCloudBands = false;

    bool operator==(const BandMergeState &) const = default;
};

// The flows the Rodo Dad's commands, rows, cards and account strip run: band flows with their
// prompts, sign-in, account and merge flows, backup actions. One object per open screen, made by
// the factory the screen is given; it reaches the screen only through its host. Every method
// returns at once and never throws: a flow runs on by itself, holds the page weakly and ends
// quietly when the page has gone. `context` is the view the flow's dialog or menu opens over.
class BandFlows {
public:
    virtual ~BandFlows() = default;

    // The screen has opened (listeners, lifecycle observer); called once, after construction.
    virtual void opened() = 0;
    // A new band list reached the views (the merge state follows it).
    virtual void bandsChanged() = 0;
    // A value of the auth-state stream reached the views (the backup status follows it).
    virtual void userChanged(const std::optional<AuthUser> &user) = 0;

    // Band flows.
    virtual void newBand(QWidget *context) = 0;
    virtual void joinBand(QWidget *context, const QString &initialCode) = 0;
    // Opened for a link's code: signs in for real first, then joins with the code.
    virtual void joinFromLink(QWidget *context, const QString &code) = 0;
    virtual void renameBand(QWidget *context, const Band &band) = 0;
    // Leaves a cloud band on a member device, deletes any other band; asks twice.
    virtual void deleteOrLeaveBand(QWidget *context, const Band &band) = 0;
    virtual void rotateCode(QWidget *context, const Band &band) = 0;
    virtual void copyCode(const Band &band) = 0;
    virtual void shareInvite(QWidget *context, const Band &band) = 0;
    // Puts a local band in the cloud (for bandmates, or for the user's other devices).
    virtual void inviteYourBand(QWidget *context, const Band &band, bool forOtherDevices) = 0;
    virtual void switchTo(QWidget *context, const Band &band) = 0;
    virtual void reSync(const Band &band) = 0;
    virtual void toggleContributor(const Band &band, const BandMemberInfo &member) = 0;
    virtual void removeMember(QWidget *context, const Band &band, const BandMemberInfo &member) = 0;

    // Sign-in, account and merge flows.
    virtual void signInWithGoogle() = 0;
    virtual void signInWithApple() = 0;
    virtual void openEmailCodeDialog(QWidget *context, bool upgrade) = 0;
    virtual void openUpgradeChooser(QWidget *context, bool offerMerge) = 0;
    virtual void openEmailPreferences(QWidget *context) = 0;
    virtual void signOut() = 0;
    // Cancels the running sign-in, else drops the pending e-mail code.
    virtual void cancelSignIn() = 0;
    virtual void mergeBand(QWidget *context, const Band &band) = 0;

    // Backup actions.
    virtual void backupLibrary(QWidget *context) = 0;
    virtual void restoreLibrary(QWidget *context) = 0;
    virtual void openCloudBackup(QWidget *context) = 0;

    // What the screen shows of the flows' state; the flows call BandScreenHost::refresh after
    // each change.
    virtual bool signingIn() const = 0;
    // The account strip tells of a sign-in, so it shows even over the narrow detail.
    virtual bool signInNews() const = 0;
    // Esc belongs to cancelSignIn: a sign-in runs or an e-mail code is pending.
    virtual bool cancelsSignIn() const = 0;
    // The active cloud band's sync errors show as syncing (after an account switch).
    virtual bool holdsSyncErrors() const = 0;
    virtual BandMergeState mergeState() const = 0;

    // The account strip with its backup line, made once per screen; the screen places it above
    // the band list and over the narrow detail only while it tells of a sign-in. None: the screen has no strip.
    virtual QWidget *accountStrip(QWidget *parent) = 0;
};

// Makes the flows of one screen over the screen's services and its host.
using BandFlowsFactory = std::function<std::unique_ptr<BandFlows>(BandScreenServices &services, BandScreenHost &host)>;
