#pragma once

#include "common/async/life_guard.h"
#include "common/async/owned_task.h"
#include "common/async/task.h"

#include <QScrollArea>
#include <QString>
#include <functional>
#include <memory>

class Clock;
class KeyboardListNavigator;

// What the song list shows in place of an empty library of a local band the user may edit: three
// doorways (start a song, explore the samples, open Rodo Dad) as a keyboard list, with the import
// hint and the paste tip. Exploring runs once at a time; its row shows a spinner meanwhile.
class EmptyBandWelcomeCard final : public QScrollArea {
    Q_OBJECT
public:
    // The keys texts of the commands the doorways and the import hint name.
    struct Keys {
        QString newSong;
        QString importSong;
        QString openBandHub;
    };
    struct Config {
        Keys keys;
        std::function<void()> onNewSong;
        std::function<Task<>()> onExploreSamples; // adds the sample songs to the active band
        std::function<void()> onOpenBandHub;
    };

    static constexpr int kMaxWidthPx = 440;
    static constexpr int kDoorwayCount = 3;
    static constexpr int kExploreDoorway = 1;

    EmptyBandWelcomeCard(Config config, Clock &clock, QWidget *parent = nullptr);
    ~EmptyBandWelcomeCard() override;

    LifeToken lifeToken() const { return m_life.token(); }

    // The doorways' list, which owns the card's keyboard focus.
    KeyboardListNavigator *navigator() const { return m_navigator; }
    bool isBusy() const { return m_busy; }
    // Runs the doorway at the index; a failure of the explore action reaches the caller, with the
    // card usable again. The list's Enter and clicks come here.
    OwnedTask<> activate(int index);

private:
    OwnedTask<> explore();
    void setBusy(bool busy);

    Config m_config;
    Clock &m_clock;
    KeyboardListNavigator *m_navigator;
    bool m_busy = false;
    LifeGuard m_life;
};
