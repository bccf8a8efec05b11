#pragma once

#include "common/async/task.h"
#include "screen_models/key_tempo/tempo_dialog_result.h"

#include <QString>
#include <functional>
#include <optional>

class AppKeyFilter;
class Clock;
class ModalLayerHost;
class QWidget;
class RouteStack;
class SettingsRepository;

// Where the key and tempo dialogs open and take their keys: the window's dialog layers and routes,
// the app's key filter, the clock and the settings the tempo dialog's flash setting lives in.
struct KeyTempoDialogHost {
    ModalLayerHost &dialogs;
    const RouteStack &routes;
    AppKeyFilter &keys;
    Clock &clock;
    SettingsRepository &settings;
};

// The key dialog: the key spelled with sharps, stepped with + and -, major or minor with M. The
// chosen key as chart text, or none when cancelled; an untouched key comes back as given.
Task<std::optional<QString>> showKeyDialog(KeyTempoDialogHost host, std::optional<QString> initialKey);

// The tempo dialog, 280 wide: a typed or tapped tempo, one of four time signatures, and flash on
// beat, which it stores at once. The result, or none when cancelled.
Task<std::optional<TempoDialogResult>> showTempoDialog(KeyTempoDialogHost host, std::optional<qint64> initialBpm, QString timeSignature);

// The two dialogs as the song editor and the chart page open them, over one host.
using KeyDialogOpener = std::function<Task<std::optional<QString>>(QWidget *context, std::optional<QString> key)>;
using TempoDialogOpener = std::function<Task<std::optional<TempoDialogResult>>(QWidget *context, std::optional<qint64> bpm, QString time)>;
KeyDialogOpener keyDialogOpener(KeyTempoDialogHost host);
TempoDialogOpener tempoDialogOpener(KeyTempoDialogHost host);
