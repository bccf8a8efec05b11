/*
 * Stands in for the band flows behind a screen by turning user actions into text lines in one
 * shared list, in call order. Answers flow the other way: the state getters return public fields
 * that no action changes, so starting or cancelling a sign-in leaves them as the test set them.
 * Checks can read the whole list or filter it by prefix.
 */
#pragma once

#include "band_rules/band_member_info.h"
#include "records/band.h"
#include "screens/band/seams/band_flows.h"
#include "sync/account/auth_user.h"

#include <QRegularExpression>
#include <QStringList>

// The Rodo Dad's flows as a test sees them: each call is remembered ("switchTo:<band id>",
// "joinFromLink:<code>", "newBand", ...) and runs nothing; the state the screen reads is set by
// the test.
class RecordingBandFlows final : public BandFlows {
public:
    // A line is the method's name, followed for some calls by a colon and one detail such as an
    // id, a code or a flag. Widget arguments are never recorded.
    QStringList calls;
    bool signingInNow = false;
    bool cancels = false;
    bool holds = false;
    BandMergeState merge;

    void opened() override { calls << QStringLiteral("opened"); }
    // These two notifications leave no line, so a test that compares the whole list need not allow
    // for them.
    void bandsChanged() override {}
    void userChanged(const std::optional<AuthUser> &) override {}
    void newBand(QWidget *) override { calls << QStringLiteral("newBand"); }
    void joinBand(QWidget *, const QString &code) override { calls << QStringLiteral("joinBand:") + code; }
    void joinFromLink(QWidget *, const QString &code) override { calls << QStringLiteral("joinFromLink:") + code; }
    void renameBand(QWidget *, const Band &band) override { calls << QStringLiteral("renameBand:") + band.id(); }
    void deleteOrLeaveBand(QWidget *, const Band &band) override { calls << QStringLiteral("deleteOrLeaveBand:") + band.id(); }
    void rotateCode(QWidget *, const Band &band) override { calls << QStringLiteral("rotateCode:") + band.id(); }
    void copyCode(const Band &band) override { calls << QStringLiteral("copyCode:") + band.id(); }
    void shareInvite(QWidget *, const Band &band) override { calls << QStringLiteral("shareInvite:") + band.id(); }
    void inviteYourBand(QWidget *, const Band &band, bool forOtherDevices) override
    {
        // For band id "b7" this gives "inviteYourBand:b7", or "inviteYourBand:b7:devices" when the
        // invite is for other devices.
        calls << QStringLiteral("inviteYourBand:") + band.id() + (forOtherDevices ? QStringLiteral(":devices") : QString());
    }
    void switchTo(QWidget *, const Band &band) override { calls << QStringLiteral("switchTo:") + band.id(); }
    void reSync(const Band &band) override { calls << QStringLiteral("reSync:") + band.id(); }
    // The detail here and in removeMember is the member's uid; the band is not recorded.
    void toggleContributor(const Band &, const BandMemberInfo &member) override { calls << QStringLiteral("toggleContributor:") + member.uid(); }
    void removeMember(QWidget *, const Band &, const BandMemberInfo &member) override { calls << QStringLiteral("removeMember:") + member.uid(); }
    void signInWithGoogle() override { calls << QStringLiteral("signInWithGoogle"); }
    void signInWithApple() override { calls << QStringLiteral("signInWithApple"); }
    // The flag is formatted as a number, so true gives "openEmailCodeDialog:1" and false gives
    // "openEmailCodeDialog:0".
    void openEmailCodeDialog(QWidget *, bool upgrade) override { calls << QStringLiteral("openEmailCodeDialog:%1").arg(upgrade); }
    void openUpgradeChooser(QWidget *, bool offerMerge) override { calls << QStringLiteral("openUpgradeChooser:%1").arg(offerMerge); }
    void openEmailPreferences(QWidget *) override { calls << QStringLiteral("openEmailPreferences"); }
    void signOut() override { calls << QStringLiteral("signOut"); }
    void cancelSignIn() override { calls << QStringLiteral("cancelSignIn"); }
    void mergeBand(QWidget *, const Band &band) override { calls << QStringLiteral("mergeBand:") + band.id(); }
    // The prefix is escaped, so characters such as "." or "+" in an id or code match literally,
    // and the caret ties the match to the start of the line. "signIn" finds both sign-in calls but
    // not "cancelSignIn".
    void backupLibrary(QWidget *) override { calls << QStringLiteral("backupLibrary"); }
    void restoreLibrary(QWidget *) override { calls << QStringLiteral("restoreLibrary"); }
    void openCloudBackup(QWidget *) override { calls << QStringLiteral("openCloudBackup"); }
    bool signingIn() const override { return signingInNow; }
    // Follows the same field as signingIn, so a test cannot set the two apart.
    bool signInNews() const override { return signingInNow; }
    bool cancelsSignIn() const override { return cancels; }
    bool holdsSyncErrors() const override { return holds; }
    BandMergeState mergeState() const override { return merge; }
    // There is no strip to show, so a caller gets a null pointer.
    QWidget *accountStrip(QWidget *) override { return nullptr; }

    // The calls that start with the prefix.
    QStringList callsOf(const QString &prefix) const { return calls.filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(prefix))); }
};
