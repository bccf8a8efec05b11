#pragma once

#include <QString>

// The "Art size" menu row's value: "List" at step 0, else the step plus one ("2" to "9").
inline QString libraryArtSizeValueText(int step)
{
    return step == 0 ? QStringLiteral("List") : QString::number(step + 1);
}
