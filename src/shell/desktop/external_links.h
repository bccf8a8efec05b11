#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>
#include <optional>

class MessageBarHost;
class QObject;
class UrlLauncher;

// Opens links outside the application. Links reach it from band-shared song data, so only http
// and https links, and Spotify track deep links built from a parsed id, are opened; any other
// scheme (file:, custom handlers) answers false like a link that did not open.
class ExternalLinks {
public:
    struct Options {
        std::optional<QString> failureMessage; // default "Couldn't open your browser."
        bool showFailureSnackBar = true;
    };

    ExternalLinks(UrlLauncher &launcher, MessageBarHost &messages) : m_launcher(launcher), m_messages(messages) {}

    // Answers whether the link opened. When it did not, and the calling view still exists, shows
    // the failure message (unless told not to). Never throws for an ordinary failure.
    bool launchExternalUrl(const QPointer<QObject> &context, const QUrl &url, const Options &options);
    bool launchExternalUrl(const QPointer<QObject> &context, const QUrl &url) { return launchExternalUrl(context, url, {}); }

    // http and https links with a host, and "spotify:track:" with a 22-character track id.
    static bool isAllowed(const QUrl &url);

private:
    UrlLauncher &m_launcher;
    MessageBarHost &m_messages;
};
