#include "shell/player/reference_view_of.h"

#include "shell/desktop/external_links.h"
#include "shell/keyboard/message_bar_host.h"

#include <QPointer>
#include <QWidget>

ReferenceView referenceViewOf(QWidget *context, MessageBarHost &messages, ExternalLinks *links)
{
    const QPointer<QWidget> view(context);
    ReferenceView result;
    result.isShown = [view] { return !view.isNull(); };
    result.showMessage = [view, &messages](const QString &message) {
        if (view)
            showValidationMessage(messages, message);
    };
    // The page's launcher and message bar go with its root: nothing is opened for a page that is gone.
    result.openExternal = [view, &messages, links](const QUrl &address, const QString &failureMessage) {
        if (!view)
            return;
        if (links != nullptr) {
            links->launchExternalUrl(QPointer<QObject>(view.data()), address, ExternalLinks::Options{failureMessage, true});
            return;
        }
        showValidationMessage(messages, failureMessage);
    };
    return result;
}
