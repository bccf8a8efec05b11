#pragma once

#include "band_rules/band_member_info.h"
#include "common/observable/subscription.h"

#include "screens/band/card_body.h"

#include <memory>
#include <vector>

class BandActivityContentWatch;
class BandActivityHistory;
class Clock;
class QLabel;
class QVBoxLayout;
class Repositories;

// The "Activity" card of a cloud band: what changed lately, newest first, each line with its time.
// The band's rows are read into a history when they change; a new roster only names the lines
// again, and the lines' labels are set in place.
class BandActivityCard final : public CardBody {
    Q_OBJECT
public:
    BandActivityCard(Repositories &repositories, Clock &clock, QString bandId, std::vector<BandMemberInfo> roster, QWidget *parent = nullptr);
    ~BandActivityCard() override;

    void setRoster(std::vector<BandMemberInfo> roster);

private:
    struct Line {
        QWidget *row;
        QLabel *text;
        QLabel *time;
    };

    void showLines();
    Line addLine();

    Clock &m_clock;
    std::vector<BandMemberInfo> m_roster;
    std::unique_ptr<BandActivityHistory> m_history;
    std::unique_ptr<BandActivityContentWatch> m_watch;
    Subscription m_subscription;
    QVBoxLayout *m_column;
    QLabel *m_nothingYet = nullptr;
    std::vector<Line> m_lines;
};
