#pragma once

#include "shell/desktop/url_launcher.h"

#include <QList>
#include <stdexcept>

// A launcher that records the links it was handed and answers as told.
class FakeUrlLauncher final : public UrlLauncher {
public:
    bool openUrl(const QUrl &url) override
    {
        opened << url;
        if (fails)
            throw std::runtime_error("no handler");
        return answer;
    }

    QList<QUrl> opened;
    bool answer = true;
    bool fails = false;
};
