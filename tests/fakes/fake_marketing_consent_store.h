#pragma once

#include "common/async/completion.h"
#include "common/errors.h"
#include "sync/account/marketing_consent_store.h"

#include <QList>
#include <QString>
#include <optional>
#include <vector>

// The user's choice in memory. Reads answer at once unless held; each write is held until the
// test completes it, so the order in which writes start and end can be checked.
class FakeMarketingConsentStore final : public MarketingConsentStore {
public:
    std::optional<bool> stored;
    std::optional<QString> readError; // the read fails with this text
    std::optional<QString> writeError; // each write fails with this text once released
    bool holdReads = false;
    QList<bool> writesStarted;
    QList<bool> writesEnded;

    Task<std::optional<bool>> readOptIn(QString) override
    {
        if (holdReads) {
            Completion<bool> released;
            m_heldReads.push_back(released);
            co_await released;
        }
        if (readError)
            throw StateError(*readError);
        co_return stored;
    }

    Task<> recordOptIn(bool optIn, QString) override
    {
        writesStarted << optIn;
        Completion<bool> done;
        m_heldWrites.push_back(done);
        co_await done;
        if (writeError)
            throw StateError(*writeError);
        stored = optIn;
        writesEnded << optIn;
    }

    // Lets the held reads answer.
    void releaseReads()
    {
        for (const Completion<bool> &read : std::exchange(m_heldReads, {}))
            read.complete(true);
    }
    // Completes the oldest write still held; false when none is.
    bool completeNextWrite()
    {
        if (m_heldWrites.empty())
            return false;
        m_heldWrites.front().complete(true);
        m_heldWrites.erase(m_heldWrites.begin());
        return true;
    }

private:
    std::vector<Completion<bool>> m_heldReads;
    std::vector<Completion<bool>> m_heldWrites;
};
