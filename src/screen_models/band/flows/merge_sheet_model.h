#pragma once

#include "band_rules/local_band_merge.h"

#include <QString>
#include <optional>

// What the merge sheet says about an offer to move a local band's content into a cloud band, and
// which target it would move into. The first target unless the preferred one is offered.
class MergeSheetModel {
public:
    // Y merges only once this long after the sheet opened.
    static constexpr int kConsentDelayMs = 400;

    MergeSheetModel(LocalBandMergeOffer offer, const std::optional<QString> &preferredTargetId);

    const LocalBandMergeOffer &offer() const { return m_offer; }
    const Band &target() const { return m_offer.targets.at(m_target); }
    int targetIndex() const { return m_target; }
    void chooseTarget(int index);

    // "You have 3 songs on this device".
    QString title() const;
    QString body() const;
    // Pills only when there is a choice to make.
    bool showsTargetPills() const { return m_offer.targets.size() != 1; }
    // How many songs already have a match in the target; none when none do.
    std::optional<QString> matchLine() const;
    static QString moveLine();
    // "Add to Garage (Y)": the target's name, with " (shared)" when it reads as the source's.
    QString confirmLabel() const;
    QString confirmTooltip() const;
    bool sameNameAsSource() const;

private:
    QString buttonTargetLabel() const;

    LocalBandMergeOffer m_offer;
    int m_target = 0;
};
