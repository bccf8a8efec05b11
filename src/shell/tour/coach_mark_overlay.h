#pragma once

#include "common/clock.h"

#include <QRegion>
#include <QWidget>
#include <functional>
#include <optional>

class CoachMarkCard;

// One tour stop drawn over the whole window. Live: the window dimmed but for a glowing hole
// around the target, an arrow that bobs beside the hole and the caption card beyond it; without a
// target nothing is shown. Review: the whole window dimmed and the card in its centre.
class CoachMarkOverlay final : public QWidget {
    Q_OBJECT
public:
    struct Content {
        std::optional<QRectF> targetRect; // in this widget's coordinates, which are the window's
        QString caption;
        std::function<void()> onSkip;
        std::function<void()> onNext;
        std::function<void()> onBack; // none: no Back
        int stopNumber = 1;
        int stopCount = 1;
        bool isLastStop = false;
        bool reviewing = false;
    };

    CoachMarkOverlay(Content content, Clock &clock, QWidget *parent = nullptr);
    ~CoachMarkOverlay() override;

    // Where the overlay takes pointer input; empty while it shows nothing.
    QRegion inputRegion() const;
    CoachMarkCard *card() const { return m_card; }
    QWidget *arrow() const { return m_arrow; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOut();
    void placeArrow();

    Content m_content;
    Clock &m_clock;
    QWidget *m_dim;
    QWidget *m_glow = nullptr;
    QWidget *m_arrow = nullptr;
    CoachMarkCard *m_card;
    qint64 m_bobStartedAt;
    TimerHandle m_bob;
};
