/*
 * Keeps a column of activity lines in step with two inputs: the content the watch emits and the
 * roster handed in from outside. A change of either ends in show(), which rebuilds the whole
 * column from the last content, the roster and the current time. A roster may arrive before any
 * content; it is then kept and used at the first emission.
 */
#include "ui/band/band_activity_card.h"

#include "band/core/band_activity_content.h"
#include "band/core/band_activity_feed.h"
#include "common/clock.h"
#include "ui/band/model/band_card_labels.h"
#include "ui/widgets/sized_font.h"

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
      m_lines(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("bandActivity"));
    m_lines->setContentsMargins(0, 0, 0, 0);
    m_lines->setSpacing(6);
    // Subscribed last, when m_lines exists, so show() can run even if the first content arrives
    // during this call.
    m_subscription = m_watch->subscribe([this](const BandActivityContent &content) {
        m_content = std::make_unique<BandActivityContent>(content);
        show();
    });
}

// Defined here, where the types behind the unique_ptr members are complete.
BandActivityCard::~BandActivityCard() = default;

void BandActivityCard::setRoster(std::vector<BandMemberInfo> roster)
{
    if (roster == m_roster)
        return;
    m_roster = std::move(roster);
    show();
}

void BandActivityCard::show()
{
    if (!m_content)
        return; // nothing before the first emission
    // takeAt() hands over the item but does not delete its widget, so both are deleted here; a
    // line's layout and labels go with it as its children.
    while (QLayoutItem *item = m_lines->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // One reading for the feed and the time labels, so they agree; the labels do not age until the
    // next show().
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_clock.nowUtcMillis(), Qt::UTC);
    const std::vector<BandActivityEvent> events = buildBandActivityFeed(*m_content, m_roster, now);
    if (events.empty()) {
        auto *none = activityLabel(QStringLiteral("Nothing yet"), true, this);
        none->setObjectName(QStringLiteral("activityNothingYet"));
        m_lines->addWidget(none);
        return;
    }
    for (const BandActivityEvent &event : events) {
        auto *line = new QWidget(this);
        line->setObjectName(QStringLiteral("activityLine"));
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        auto *text = activityLabel(event.text, false, line);
        text->setWordWrap(true);
        row->addWidget(text, 1, Qt::AlignTop);
        row->addWidget(activityLabel(activityTimeLabel(event.at, now), true, line), 0, Qt::AlignTop);
        m_lines->addWidget(line);
    }
}
