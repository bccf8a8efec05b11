/*
 * Reports a flow's failure: it is logged in any case, but the message bar is left as it stands
 * when bandActionFailureText() has no text for the error.
 */
#include "screens/band/flows/run_flow.h"

#include "common/errors.h"
#include "common/log.h"
#include "screen_models/band/band_action_runner.h"
#include "shell/keyboard/message_bar_host.h"

void detail::reportFlowFailure(std::exception_ptr error, MessageBarHost &messages, const QString &prefix)
{
    logDebug(QStringLiteral("Rodo Dad flow failed: ") + prefix + QStringLiteral(": ") + describeException(error));
    if (const std::optional<QString> text = bandActionFailureText(error, prefix, std::nullopt)) {
        messages.hideCurrent();
        messages.showMessage(*text);
    }
}
