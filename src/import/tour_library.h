#pragma once

#include "import/first_run_seeding.h"
#include "import/sample_assets.h"

#include <QHash>
#include <QList>
#include <QString>

class SampleSongs;

// The tour band and its two teaching setlists, and the repair of their pictures.
class TourLibrary final : public FirstRunSeeding {
public:
    explicit TourLibrary(SampleSongs &samples) : m_samples(samples) {}

    // Creates the local bands "My Band" and "StageQuire Tour", the tour band's setlists
    // "StageQuire Features" and "ChordPro Tour" with their songs and pictures, and makes the
    // tour band the active band: the pictures' files first, then every row in one transaction.
    Task<FirstRunBands> seedFirstRunBands(QString updatedBy) override;
    // Gives the tour songs of every band their shipped picture again, unless the user chose
    // another picture; a song whose title, artist or "Sample" tag changed is left alone.
    // Returns the number of pictures attached.
    Task<int> backfillFirstRunTourArt() override;

    // A tour chart's picture, by its current title and by the title it shipped with.
    QHash<QString, QString> tourTitleToArtAssetPath();

private:
    void addTourTitleArtMappings(QHash<QString, QString> &map, const QList<ChartAsset> &charts);

    SampleSongs &m_samples;
};
