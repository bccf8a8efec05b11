#pragma once

#include "media/reference_buttons.h"
#include "media/reference_view.h"
#include "records/song_summary.h"

#include <QWidget>
#include <functional>

class ReferenceInvoker;

// A song's row of play buttons, one per reference it has (Spotify, YouTube, the reference track),
// each showing whether it plays and which key plays it; rebuilt whenever a player changes.
class ReferenceControls final : public QWidget {
    Q_OBJECT
public:
    using ViewOf = std::function<ReferenceView(QWidget *context)>;
    struct Args {
        SongSummary song;
        bool hasLocalAudio = false;
        // Library tile buttons, or the top bar's icon buttons.
        bool tileStyle = true;
    };

    ReferenceControls(ReferenceInvoker &invoker, ViewOf viewOf, Args args, QWidget *parent = nullptr);

    const std::vector<ReferenceButton> &buttons() const { return m_buttons; }

private:
    void rebuild();
    QWidget *buttonFor(const ReferenceButton &button);
    void press(ReferenceButton::Kind kind);

    ReferenceInvoker &m_invoker;
    ViewOf m_viewOf;
    Args m_args;
    std::vector<ReferenceButton> m_buttons;
};
