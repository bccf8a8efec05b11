#pragma once

#include "media/reference_view.h"

class ExternalLinks;
class MessageBarHost;
class QWidget;

// A reference action's view over a page: shown while the widget exists; messages go to the page's
// message bar and links out through the launcher (none: every link fails with its message).
ReferenceView referenceViewOf(QWidget *context, MessageBarHost &messages, ExternalLinks *links);
