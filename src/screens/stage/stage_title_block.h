#pragma once

#include "screen_models/stage/stage_palette.h"
#include "screen_models/stage/stage_song.h"

#include <QWidget>
#include <vector>

// The song's title on one line and, under it, its facts (each in the accent where the set overrides
// it) followed by the artist, or the artist alone; both lines end in an ellipsis where they are cut.
// Titles and artists are drawn as plain text.
class StageTitleBlock final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinWidthPx = 72;

    StageTitleBlock(QString title, QString artist, std::vector<StageFact> facts, StagePalette palette, QWidget *parent = nullptr);

    const QString &title() const { return m_title; }
    // The second line as one plain text.
    QString factsLine() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QString m_artist;
    std::vector<StageFact> m_facts;
    StagePalette m_palette;
};
