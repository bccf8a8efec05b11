#pragma once

#include "common/async/task.h"
#include "screen_models/editor/link_edit_model.h"
#include "screens/art/song_artwork.h"

#include <QString>
#include <optional>

class Clock;
class ModalLayerHost;

struct LinkEditDialogServices {
    ModalLayerHost &dialogs;
    Clock &clock;
    SpotifyMetadataService &spotify;
    YoutubeMetadataService &youtube;
    SongArtworkServices art;
};

struct LinkEditRequest {
    // The dialog's title and the field's label.
    QString title;
    QString hint;
    QString initial;
    LinkPreviewKind kind = LinkPreviewKind::spotify;
};

// The dialog that edits a song's Spotify or YouTube link: one field, filled from the clipboard
// when it opens empty and a link of the kind is there, the note and warning under it, and the
// preview of the link. None when cancelled; an empty text when saved empty; else the link made
// canonical where it can be, or the text trimmed.
Task<std::optional<QString>> showLinkEditDialog(LinkEditDialogServices services, LinkEditRequest request);
