#pragma once

#include "records/band.h"
#include "screens/band/band_rows.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class FirstRunCoachTour;
class KeyboardListNavigator;
class QLabel;
class RouteStack;

// The Rodo Dad's list: "Current band" or "Your bands", one row per band (the active band pinned
// on top when it leads the list, with "Other bands" under it), then "Start a new band" and
// "Join with a code", and the caption about local bands.
class BandListPane final : public QWidget {
    Q_OBJECT
public:
    struct Args {
        std::vector<Band> bands;
        std::optional<QString> activeBandId;
        bool wide = true;
        bool busy = false;
        std::optional<QString> uid;
        std::function<bool(const Band &)> unsynced;
        std::function<bool(const Band &)> accessLost;
        std::function<bool(const Band &)> lastSyncFailed;
        std::function<void(int row)> onRowTap;
        std::function<void(int row)> onOpenDetail;   // the narrow layout's details
        std::function<void(int row)> onSwitch;       // Enter on a band row
        std::function<void(int row)> onSelectBand;   // the highlight moved onto a band row
        std::function<void()> onNewBand;
        std::function<void()> onJoin;
        const RouteStack *routes = nullptr;
        // The first-run tour points at the two action rows; none: no tour.
        FirstRunCoachTour *tour = nullptr;
        std::function<void()> onTourDone;
    };

    BandListPane(BandListRow::Services services, QWidget *parent = nullptr);

    void setArgs(Args args);
    KeyboardListNavigator *list() const { return m_list; }
    QLabel *title() const { return m_title; }
    QLabel *caption() const { return m_caption; }
    // Items n and n+1 of the list are the two action rows.
    int bandCount() const { return static_cast<int>(m_args.bands.size()); }

private:
    QWidget *buildItem(QWidget *parent, int index, bool highlighted);
    bool pinsFirst() const;
    // Where the band stands in the list now, or -1.
    int indexOfBand(const QString &bandId) const;

    BandListRow::Services m_services;
    Args m_args;
    QLabel *m_title;
    KeyboardListNavigator *m_list;
    QLabel *m_caption;
};
