/*
 * Lists a band's recent activity as text and time pairs. The watch delivers the band's rows and
 * each delivery replaces the history; setRoster() keeps that history and only words it again. Both
 * end in showLines(), which matches the existing line widgets to the events by position.
 */
#include "screens/band/band_activity_card.h"

#include "band_rules/band_activity_content.h"
#include "band_rules/band_activity_feed.h"
#include "common/clock.h"
#include "screen_models/band/band_card_labels.h"
#include "shell/widgets/sized_font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kActivityTimePx = 12;

QLabel *activityLabel(const QString &text, bool muted, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText); // the lines name members
    if (muted) {
        label->setFont(sizedFont(label->font(), kActivityTimePx));
        label->setForegroundRole(QPalette::PlaceholderText);
    }
    return label;
}

} // namespace

BandActivityCard::BandActivityCard(Repositories &repositories, Clock &clock, QString bandId, std::vector<BandMemberInfo> roster,
                                   QWidget *parent)
    : CardBody(parent), m_clock(clock), m_roster(std::move(roster)), m_watch(watchBandActivityContent(repositories, std::move(bandId))),
      m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("bandActivity"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(6);
    // The raw pointers and labels used in showLines() belong to this card, so the subscription
    // must not outlive it; being a member, it ends with the card.
    m_subscription = m_watch->subscribe([this](const BandActivityContent &content) {
        m_history = std::make_unique<BandActivityHistory>(content);
        showLines();
    });
}

// Defined here, where the types held by unique_ptr are complete; the header only declares them.
BandActivityCard::~BandActivityCard() = default;

void BandActivityCard::setRoster(std::vector<BandMemberInfo> roster)
{
    if (roster == m_roster)
        return;
    m_roster = std::move(roster);
    showLines();
}

BandActivityCard::Line BandActivityCard::addLine()
{
    auto *line = new QWidget(this);
    line->setObjectName(QStringLiteral("activityLine"));
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *text = activityLabel(QString(), false, line);
    text->setWordWrap(true);
    row->addWidget(text, 1, Qt::AlignTop);
    auto *time = activityLabel(QString(), true, line);
    row->addWidget(time, 0, Qt::AlignTop);
    m_column->addWidget(line);
    return {line, text, time};
}

void BandActivityCard::showLines()
{
    if (!m_history)
        return; // nothing before the first emission
    // One time for the feed and the labels, so that an event is chosen and dated against the same
    // moment.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_clock.nowUtcMillis(), Qt::UTC);
    const std::vector<BandActivityEvent> events = m_history->feed(m_roster, now);
    // The placeholder is made once and kept while the list stays empty.
    if (events.empty() && m_nothingYet == nullptr) {
        m_nothingYet = activityLabel(QStringLiteral("Nothing yet"), true, this);
        m_nothingYet->setObjectName(QStringLiteral("activityNothingYet"));
        m_column->insertWidget(0, m_nothingYet);
    } else if (!events.empty()) {
        delete m_nothingYet;
        m_nothingYet = nullptr;
    }
    // Lines are reused by position: going from 5 events to 3 deletes the last two, going from 3 to
    // 5 adds two, and the rest only get new texts.
    while (m_lines.size() > events.size()) {
        delete m_lines.back().row;
        m_lines.pop_back();
    }
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (i == m_lines.size())
            m_lines.push_back(addLine());
        m_lines[i].text->setText(events[i].text);
        m_lines[i].time->setText(activityTimeLabel(events[i].at, now));
    }
}
