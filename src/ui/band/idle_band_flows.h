/*
 * Null object behind the BandFlows interface: code can call through it without first testing
 * whether flows exist, since a request returns at once with no effect and a query gives a fixed
 * neutral answer.
 */
#pragma once

#include "ui/band/band_flows.h"

// Stands in while no flows are wired: every flow does nothing and no state is held.
class IdleBandFlows final : public BandFlows {
public:
    void opened() override {}
    void bandsChanged() override {}
    // The user passed in is not kept, so a later query gives the same answer whether someone is
    // signed in or not.
    void userChanged(const std::optional<AuthUser> &) override {}
    void newBand(QWidget *) override {}
    void joinBand(QWidget *, const QString &) override {}
    void joinFromLink(QWidget *, const QString &) override {}
    void renameBand(QWidget *, const Band &) override {}
    void deleteOrLeaveBand(QWidget *, const Band &) override {}
    void rotateCode(QWidget *, const Band &) override {}
    void copyCode(const Band &) override {}
    void shareInvite(QWidget *, const Band &) override {}
    void inviteYourBand(QWidget *, const Band &, bool) override {}
    void switchTo(QWidget *, const Band &) override {}
    void reSync(const Band &) override {}
    void toggleContributor(const Band &, const BandMemberInfo &) override {}
    void removeMember(QWidget *, const Band &, const BandMemberInfo &) override {}
    void signInWithGoogle() override {}
    void signInWithApple() override {}
    void openEmailCodeDialog(QWidget *, bool) override {}
    void openUpgradeChooser(QWidget *, bool) override {}
    void openEmailPreferences(QWidget *) override {}
    void signOut() override {}
    void cancelSignIn() override {}
    void mergeBand(QWidget *, const Band &) override {}
    void backupLibrary(QWidget *) override {}
    void restoreLibrary(QWidget *) override {}
    void openCloudBackup(QWidget *) override {}
    bool signingIn() const override { return false; }
    bool cancelsSignIn() const override { return false; }
    bool holdsSyncErrors() const override { return false; }
    // Value-initialised, so the result holds the type's defaults and does not depend on an earlier
    // mergeBand call.
    BandMergeState mergeState() const override { return {}; }
    // Null means there is no strip to show: a caller has to test the result before laying it out.
    // The parent is unused and nothing is created under it.
    QWidget *accountStrip(QWidget *) override { return nullptr; }
};
