#pragma once

#include "firestore/id_token_source.h"

#include <QStringList>

// Hands out the current token, and the next of a list on each forced refresh; none when signed out.
class FakeIdTokenSource final : public IdTokenSource {
public:
    explicit FakeIdTokenSource(QStringList tokens = {QStringLiteral("token-1")}) : m_tokens(std::move(tokens)) {}

    Task<std::optional<QString>> getIdToken() override
    {
        ++getCalls;
        co_return current();
    }

    Task<std::optional<QString>> refreshIdToken() override
    {
        ++refreshCalls;
        if (m_index + 1 < m_tokens.size())
            ++m_index;
        co_return current();
    }

    void signOut() { m_signedIn = false; }
    void signIn() { m_signedIn = true; }

    int getCalls = 0;
    int refreshCalls = 0;

private:
    std::optional<QString> current() const
    {
        if (!m_signedIn || m_tokens.isEmpty())
            return std::nullopt;
        return m_tokens.at(m_index);
    }

    QStringList m_tokens;
    qsizetype m_index = 0;
    bool m_signedIn = true;
};
