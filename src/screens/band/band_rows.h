#pragma once

#include "common/observable/subscription.h"
#include "data/repository/watched.h"
#include "records/band.h"
#include "shell/widgets/lucide_glyph.h"

#include <QLabel>
#include <QWidget>
#include <functional>
#include <optional>

class ArtListRow;
class Clock;
class GeneratedArtPixmaps;
class Membership;
class Repositories;

// The small badge after the current band's name: "Current" in rows, "Current band" in the header.
class CurrentBadge final : public QLabel {
    Q_OBJECT
public:
    static constexpr int kTextPx = 10;
    static constexpr int kRadiusPx = 4;
    explicit CurrentBadge(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// One band in the Rodo Dad's list: its art, its name, what it is on this device (role, local, no
// longer synced) and a glyph of its sync; in the narrow layout a details button.
class BandListRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kArtPx = 64;
    static constexpr int kGlyphPx = 16;
    static constexpr double kCurrentTintOpacity = 0.35;

    struct Args {
        Band band;
        bool current = false;
        bool highlighted = false;
        bool unsynced = false;
        bool accessLost = false;
        bool lastSyncFailed = false;
        bool narrow = false;
        std::optional<QString> uid;
        std::function<void()> onTap;
        std::function<void()> onOpenDetail; // the narrow layout only
    };
    struct Services {
        Repositories &repositories;
        Clock &clock;
        GeneratedArtPixmaps &art;
    };

    BandListRow(Services services, Args args, QWidget *parent = nullptr);

    void setHighlighted(bool highlighted);
    QLabel *subtitle() const { return m_subtitle; }
    QWidget *glyph() const { return m_glyph; }
    QWidget *detailsButton() const { return m_details; }
    const Band &band() const { return m_args.band; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showSubtitle(const std::vector<Membership> &memberships);

    Args m_args;
    ArtListRow *m_row = nullptr;
    QLabel *m_subtitle;
    QWidget *m_glyph = nullptr;
    QWidget *m_details = nullptr;
    WatchedPtr<std::vector<Membership>> m_membershipsStream;
    Subscription m_membershipsWatch;
};

// "Start a new band" and "Join with a code" under the bands: an outlined square with the icon,
// the label in the accent colour; disabled while the hub is busy.
class BandHubActionRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSquarePx = 64;
    static constexpr double kDisabledOpacity = 0.38;

    struct Args {
        QString label;
        QString tooltip;
        QString keys;
        LucideGlyph icon;
        bool highlighted = false;
        bool enabled = true;
        std::function<void()> onTap;
    };
    explicit BandHubActionRow(Args args, QWidget *parent = nullptr);

    void setHighlighted(bool highlighted);
    QLabel *label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Args m_args;
    QLabel *m_label;
};

// "Also in another band? ..." at the bottom of the hub: a tap, Enter or Space starts a new band;
// the close button dismisses it for good.
class StartOtherBandNudgeRow final : public QWidget {
    Q_OBJECT
public:
    StartOtherBandNudgeRow(std::function<void()> onStart, std::function<void()> onDismiss, QWidget *parent = nullptr);

    // None while the hub is busy.
    void setStartAction(std::function<void()> onStart) { m_onStart = std::move(onStart); }
    QWidget *dismissButton() const { return m_dismiss; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void()> m_onStart;
    QWidget *m_dismiss;
};
