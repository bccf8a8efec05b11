#pragma once

#include <QString>
#include <functional>

class IncomingLinks;

// Takes the links the application is opened with from the host: a join link of the product's
// web host gives its code (the empty text when the code is unreadable, so the join prompt opens
// empty), a file link gives the file, links over 2,048 characters and anything else are ignored.
class JoinLinkListener {
public:
    using OnJoinCode = std::function<void(const QString &code)>;
    using OnFile = std::function<void(const QString &address)>;

    JoinLinkListener(IncomingLinks &links, QString webHost);

    // Reads the launching link once, then listens for every later link for the life of the host.
    void start(OnJoinCode onJoinCode, OnFile onFile);

private:
    void handle(const QString &address) const;

    IncomingLinks &m_links;
    QString m_webHost;
    OnJoinCode m_onJoinCode;
    OnFile m_onFile;
};
