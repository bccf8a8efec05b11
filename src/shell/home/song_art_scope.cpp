/*
 * Lets a view reach the shared song art service by climbing its parents to the nearest scope,
 * which creates the service on demand.
 */
#include "shell/home/song_art_scope.h"

#include <QVBoxLayout>

SongArtScope::SongArtScope(SongArtRepository &repository, DirectoryProvider directory, QWidget *child, QWidget *parent)
    : QWidget(parent), m_repository(repository), m_directory(std::move(directory))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout reparents the child to this scope, which is how of() gets here from inside it.
    layout->addWidget(child);
}

SongArtService *SongArtScope::of(const QWidget *widget)
{
    for (const QWidget *current = widget; current; current = current->parentWidget()) {
        if (auto *scope = qobject_cast<const SongArtScope *>(current))
            return &const_cast<SongArtScope *>(scope)->service();
    }
    return nullptr;
}

SongArtService &SongArtScope::service()
{
    if (!m_service)
        m_service = std::make_unique<SongArtService>(m_repository, m_directory);
    return *m_service;
}
