#pragma once

#include "screens/reference/reference_players.h"

class ExternalLinks;
class MessageBarHost;
class ReferenceInvoker;

// The library pages' players: the reference invoker, with its messages on the pages' message bar
// and its links opened through the launcher (none: links do not open).
class InvokerReferencePlayers final : public ReferencePlayers {
public:
    InvokerReferencePlayers(ReferenceInvoker &invoker, MessageBarHost &messages, ExternalLinks *links);

    void toggleReference(QWidget *context, const SongSummary &song) override;
    void toggleSecondaryReference(QWidget *context, const SongSummary &song) override;
    void playYoutubeVideo(QWidget *context, const SongSummary &song) override;
    void togglePlayingTrack() override;
    QWidget *tileControls(QWidget *context, const SongSummary &song, bool hasLocalAudio) override;

private:
    ReferenceInvoker &m_invoker;
    MessageBarHost &m_messages;
    ExternalLinks *m_links;
};
