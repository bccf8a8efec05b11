#pragma once

#include "common/observable/subscription.h"

#include <QWidget>

class GeneratedArtPixmaps;

// The picture generated from a name, size x size, repainted when the theme's hues change. Serves
// alone for setlists, bands and link previews, and stands in for a song's missing picture.
class GeneratedArt final : public QWidget {
    Q_OBJECT
public:
    GeneratedArt(GeneratedArtPixmaps &pixmaps, QString name, int size, QWidget *parent = nullptr);

    const QString &name() const { return m_name; }
    void setName(QString name);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GeneratedArtPixmaps &m_pixmaps;
    QString m_name;
    Subscription m_hues;
};
