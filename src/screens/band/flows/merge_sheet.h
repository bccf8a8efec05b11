#pragma once

#include "band_rules/local_band_merge.h"
#include "common/async/task.h"
#include "screen_models/band/flows/merge_sheet_model.h"

#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class ChoicePill;
class Clock;
class ModalLayerHost;
class QLabel;

// The merge sheet's content under its title: what the local band holds, the target pills when
// there is a choice, the match line of the current target and what a move does. The confirm
// button of its dialog follows the current target.
class MergeSheetContent final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPillGapPx = 6;
    static constexpr qreal kSmallTextPx = 12;
    static constexpr int kWidthPx = 420;

    explicit MergeSheetContent(std::shared_ptr<MergeSheetModel> model, QWidget *parent = nullptr);

    const std::vector<ChoicePill *> &pills() const { return m_pills; }

private:
    void follow();

    std::shared_ptr<MergeSheetModel> m_model;
    std::vector<ChoicePill *> m_pills;
    QLabel *m_matchLine;
};

// Asks whether to move a local band's content into a cloud band: the chosen target, or none when
// the user keeps them separate or dismisses the sheet. An empty preferred id prefers none. Esc keeps them separate; Y merges once the
// sheet has been open 400 ms; Enter does nothing.
Task<std::optional<Band>> showLocalBandMergeSheet(ModalLayerHost &host, Clock &clock, QString preferredTargetId,
                                                  LocalBandMergeOffer offer);
