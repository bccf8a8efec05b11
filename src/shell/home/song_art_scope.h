#pragma once

#include "data/art/song_art_service.h"

#include <QWidget>
#include <memory>

// Gives the view tree below it one song art service, made on first use over the repository
// and disposed with the scope; views find it with of().
class SongArtScope final : public QWidget {
    Q_OBJECT
public:
    // Takes the child into the scope, filling it.
    SongArtScope(SongArtRepository &repository, DirectoryProvider directory, QWidget *child, QWidget *parent = nullptr);

    // The service of the nearest scope above the widget (or the widget itself), or none.
    static SongArtService *of(const QWidget *widget);

    SongArtService &service();

private:
    SongArtRepository &m_repository;
    DirectoryProvider m_directory;
    std::unique_ptr<SongArtService> m_service;
};
