#pragma once

#include <QList>
#include <QString>
#include <optional>

// The chart and picture assets of the sample songs and of the two tour setlists, in the
// order they are seeded. Paths are asset keys ("/" separated) of the application bundle.
struct ChartAsset {
    QString chartPath;
    std::optional<QString> picturePath;
    // The tour title a chart had when it shipped; it still identifies the song's picture
    // after the chart's own title changes. Empty for the sample songs.
    QString fixedTitle;
};

const QList<ChartAsset> &sampleSongAssets();
// The setlist "StageQuire Features".
const QList<ChartAsset> &tourFeatureAssets();
// The setlist "ChordPro Tour".
const QList<ChartAsset> &tourChordProAssets();

// The bundle path of an asset key, for QFile and QImage.
QString assetResourcePath(const QString &assetKey);
