/*
 * Holds the tour's fixed captions in one table, built on the first call and handed out by
 * reference afterwards. The tour keeps its progress as an index into this table, so row order is
 * visiting order.
 */
#include "shell/tour/model/coach_mark_stop.h"

const std::array<CoachMarkStop, kCoachMarkStopCount> &coachMarkStops()
{
    // A missing row would still compile: the last entry would become songTile with an empty
    // caption, so change the rows and kCoachMarkStopCount together.
    static const std::array<CoachMarkStop, kCoachMarkStopCount> stops{{
        {CoachMarkStopId::songTile, QStringLiteral("This is a **Song**. Tap this song to see it in **Chart View**.")},
        {CoachMarkStopId::chartEditControl,
         QStringLiteral("Now we're in **Chart View**. To edit a chart, **tap the pencil** or choose **Edit song** in the menu.")},
        {CoachMarkStopId::chartEditorBack,
         QStringLiteral("We're in **Edit Song** now. Let's come back to it later. **Go back** at the top left.")},
        {CoachMarkStopId::bandHubPill,
         QStringLiteral("**Rodo Dad** is where your bands live. Each band has its own songs and setlists. Tap here to "
                        "switch bands or create one.")},
        {CoachMarkStopId::bandHubStartJoin,
         QStringLiteral("Create a new band or Join one with a code. Or press **Done** to finish the tour and explore the "
                        "**StageQuire Tour** band.")},
    }};
    return stops;
}
