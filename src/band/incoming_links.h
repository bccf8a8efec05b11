#pragma once

#include <QString>
#include <functional>

// The addresses the application is opened with: files, join links and any other link,
// as the host received them. Host-owned; it holds links until the app listens, so none is lost.
class IncomingLinks {
public:
    virtual ~IncomingLinks() = default;
    // The first link of the launch, or an empty string; asked once.
    virtual QString initialLink() = 0;
    // Every other link, launch ones first, then later ones as they come, each once and in order.
    virtual void setListener(std::function<void(const QString &link)> listener) = 0;
};
