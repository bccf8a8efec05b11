#pragma once

#include "fakes/fake_settings_repository.h"
#include "shell/tour/coach_mark_card.h"
#include "shell/tour/coach_mark_overlay.h"
#include "shell/tour/coach_mark_target.h"
#include "shell/tour/first_run_coach_tour_host.h"
#include "shell/tour/model/first_run_coach_tour.h"
#include "support/event_loop.h"
#include "support/shell_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The shell with the tour, its host in the window's coach-mark layer, and test pages that place
// the stops' targets the way the screens do.
class TourFixture : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        host = new FirstRunCoachTourHost(tour, clock, root.layer(RootLayer::coachMarks));
        settle();
    }

    void TearDown() override
    {
        ShellFixture::TearDown();
        delete host;
    }

    void startTour()
    {
        awaitTask(plainTask(tour.maybeStart(settings)));
        settleFrames();
    }

    // Walks the tour to the stop, as the screens would report each earlier stop's action.
    void startTourAt(CoachMarkStopId stop)
    {
        startTour();
        while (tour.liveStopId() && *tour.liveStopId() != stop)
            tour.notifyAdvance(*tour.liveStopId());
        settleFrames();
    }

    // Targets register, and the host finds their boxes, after the frame: a few rounds settle it.
    static void settleFrames()
    {
        for (int i = 0; i < 4; ++i)
            settle();
    }

    // A page with a button at the given place, wrapped as the stop's target; pushed on top.
    struct TargetPage {
        QWidget *page;
        CoachMarkTarget *target;
        QPushButton *button;
    };
    TargetPage pushTargetPage(CoachMarkStopId stop, QRect place, std::function<void()> onActivate = {},
                              std::function<void()> onDone = {}, const QString &name = QStringLiteral("targets"))
    {
        QWidget *screen = page(name);
        TargetPage made = addTarget(screen, stop, place, std::move(onActivate), std::move(onDone));
        pushPage(screen);
        settleFrames();
        return made;
    }
    TargetPage addTarget(QWidget *screen, CoachMarkStopId stop, QRect place, std::function<void()> onActivate = {},
                         std::function<void()> onDone = {})
    {
        auto *button = new QPushButton(QStringLiteral("Control"));
        auto *target = new CoachMarkTarget(tour, &root.pages(), CoachMarkTarget::Options{stop, std::move(onActivate), std::move(onDone)},
                                           button, screen);
        target->setGeometry(place);
        target->show();
        return TargetPage{screen, target, button};
    }

    CoachMarkOverlay *overlay() const { return host->overlay(); }
    CoachMarkCard *card() const { return overlay() ? overlay()->card() : nullptr; }
    QString counterText() const { return card()->findChild<QLabel *>(QStringLiteral("coachMarkCounter"))->text(); }
    QPushButton *cardButton(const char *name) const { return card()->findChild<QPushButton *>(QString::fromLatin1(name)); }
    // The rectangle of a widget in the window's coordinates.
    QRect inWindow(const QWidget *widget) const { return QRect(widget->mapTo(&root, QPoint(0, 0)), widget->size()); }
    // The widget a click at the window point reaches.
    QWidget *hitAt(QPoint point) const { return root.childAt(point); }

    FakeSettingsRepository settings;
    FirstRunCoachTour tour{clock, keys};
    FirstRunCoachTourHost *host = nullptr;
};
