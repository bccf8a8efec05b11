#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class Band;
class BandActionRunner;
class Membership;
class MessageBarHost;
class QWidget;
class RemoteMemberStore;

// What the Rodo Dad offers the flows it runs. Valid while page() lives; a flow holds the page by
// QPointer and, after every wait, stops when it is gone.
class BandScreenHost {
public:
    virtual ~BandScreenHost() = default;

    virtual QWidget *page() = 0;
    // The one runner of band and account actions (one at a time; a failure becomes a message bar).
    virtual BandActionRunner &runner() = 0;
    virtual MessageBarHost &messages() = 0;

    // The bands in list order, the selected band and the memberships of the selected band.
    virtual const std::vector<Band> &bands() const = 0;
    virtual std::optional<Band> selectedBand() const = 0;
    virtual const std::vector<Membership> &memberships() const = 0;
    // The user is an ordinary member, not a manager, of the selected band.
    virtual bool isMemberDevice() const = 0;
    // The band is unsynced, or its access did not carry over to the current account.
    virtual bool membershipLost(const Band &band) const = 0;
    // The roster store of cloud bands; none without a cloud back end. Shared, so that a roster
    // change still running when the screen closes keeps its store.
    virtual std::shared_ptr<RemoteMemberStore> memberStore() = 0;
    // The name the user last went by in a band of this screen; empty when none is known.
    virtual QString lastDisplayName() const = 0;
    virtual void setLastDisplayName(const QString &name) = 0;

    // Focus back to the list, or to the narrow detail while it shows.
    virtual void restoreListFocus() = 0;
    // Scrolls the selected cloud band's invite card into view, opening the narrow detail first.
    virtual void revealInvite() = 0;
    // The share button of the invite card (anchor of the share confirmation), or none.
    virtual QWidget *shareButton() = 0;
    // Stops the reference audio before the library changes band.
    virtual void stopReferenceAudio() = 0;
    // Closes every page above the app's home, which closes this screen.
    virtual void closeToHome() = 0;
    // The nudge to start another band is worked out again (after a bootstrap or a sign-in).
    virtual void forceRecomputeNudgeEligibility() = 0;
    // The flows' state changed: the screen shows it again.
    virtual void refresh() = 0;
};
