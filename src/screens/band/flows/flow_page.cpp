/*
 * Runs a flow inside a coroutine of its own that awaits it, holds on to an error it throws, logs
 * that error and, if there is still a page to show it on, puts it on the message bar.
 */
#include "screens/band/flows/flow_page.h"

#include "common/async/fire_and_forget.h"
#include "common/errors.h"
#include "common/log.h"
#include "screen_models/band/band_action_runner.h"
#include "shell/keyboard/message_bar_host.h"

namespace {

Task<> flowToItsEnd(Task<> flow, FlowPage page, MessageBarHost *messages, QString prefix)
{
    std::exception_ptr error;
    try {
        co_await flow;
    } catch (...) {
        error = std::current_exception();
    }
    if (!error)
        co_return;
    logDebug(QStringLiteral("Rodo Dad flow failed: ") + prefix + QStringLiteral(": ") + describeException(error));
    // Checked after logging and before the message bar is touched: a failure is logged even when
    // the page has gone, but is shown only while it lives.
    if (!page)
        co_return;
    if (const std::optional<QString> text = bandActionFailureText(error, prefix, std::nullopt)) {
        messages->hideCurrent();
        messages->showMessage(*text);
    }
}

} // namespace

void runGuarded(Task<> flow, FlowPage page, MessageBarHost &messages, QString prefix)
{
    fireAndForget(flowToItsEnd(std::move(flow), std::move(page), &messages, std::move(prefix)), QStringLiteral("Rodo Dad flow"));
}
