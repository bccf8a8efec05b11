#pragma once

#include <QString>

// What the tempo dialog answers: the beats per minute and the chosen time signature.
struct TempoDialogResult {
    int bpm = 0;
    QString timeSignature;
};
