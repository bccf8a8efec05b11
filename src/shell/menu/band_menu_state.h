#pragma once

#include "shell/keyboard/key_combination.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class FirstRunCoachTour;
class QWidget;

// The Rodo Dad opener (installed at start-up) and the active band's name (set by the app home).
class BandMenuState {
public:
    using Opener = std::function<void(QWidget *context)>;

    // The tour hears of every opening of the Rodo Dad; none without a tour.
    explicit BandMenuState(FirstRunCoachTour *tour = nullptr) : m_tour(tour) {}

    void setOpener(Opener opener) { m_opener = std::move(opener); }
    bool hasOpener() const { return static_cast<bool>(m_opener); }
    void setBandName(std::optional<QString> name) { m_bandName = std::move(name); }
    const std::optional<QString> &bandName() const { return m_bandName; }
    // The tour whose stop the band chip is; none without a tour.
    FirstRunCoachTour *tour() const { return m_tour; }

    // The keys that open the Rodo Dad (Ctrl+B), on the tabs and the pages, and in the open menu.
    static std::vector<KeyCombination> openKeys() { return {KeyCombination::ctrl(Qt::Key_B)}; }
    // "Rodo Dad", or "Rodo Dad - " and the band's name.
    QString menuLabel() const;
    // Tells the tour its Rodo Dad stop was reached, then opens the Rodo Dad through the opener;
    // nothing without an opener.
    void open(QWidget *context) const;

private:
    FirstRunCoachTour *m_tour;
    Opener m_opener;
    std::optional<QString> m_bandName;
};
