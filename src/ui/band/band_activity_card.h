#pragma once

#include "band/core/band_member_info.h"
#include "common/observable/subscription.h"

#include "ui/band/card_body.h"

#include <memory>
#include <vector>

class BandActivityContentWatch;
class Clock;
class QVBoxLayout;
class Repositories;
struct BandActivityContent;

// The "Activity" card of a cloud band: what changed lately, newest first, each line with its time.
class BandActivityCard final : public CardBody {
    Q_OBJECT
public:
    BandActivityCard(Repositories &repositories, Clock &clock, QString bandId, std::vector<BandMemberInfo> roster, QWidget *parent = nullptr);
    ~BandActivityCard() override;

    void setRoster(std::vector<BandMemberInfo> roster);

private:
    void show();

    Clock &m_clock;
    std::vector<BandMemberInfo> m_roster;
    std::unique_ptr<BandActivityContent> m_content;
    std::unique_ptr<BandActivityContentWatch> m_watch;
    Subscription m_subscription;
    QVBoxLayout *m_lines;
};
