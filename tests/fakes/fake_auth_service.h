#pragma once

#include "common/async/completion.h"
#include "sync/account/auth_exception.h"
#include "sync/account/auth_service.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

// An account service the test signs in and out by hand. Each authStateChanges stream gets the
// current user at once, then every change, in subscription order. Sign-in operations sign in the
// user the test chose (a guest for signInAnonymously), or fail with the failure it planted. Its ID
// tokens are "token-" + uid, the form the fake join service takes.
class FakeAuthService final : public AuthService {
public:
    explicit FakeAuthService(std::optional<AuthUser> user = std::nullopt) : m_user(std::move(user)) {}

    // A real account signs in with Google unless the provider says otherwise.
    static AuthUser user(const QString &uid, bool isAnonymous = false, const QString &providerId = QString())
    {
        const QString provider = !providerId.isEmpty() ? providerId : isAnonymous ? QStringLiteral("anonymous") : QStringLiteral("google.com");
        return AuthUser({.uid = uid, .isAnonymous = isAnonymous, .displayName = uid, .email = std::nullopt, .photoUrl = std::nullopt,
                         .providerId = provider});
    }

    // While set, no ID token can be had, as when a session's refresh keeps failing; an interactive
    // sign-in brings a fresh session.
    bool withholdTokens = false;
    // While set, a token is given only once the test completes it, as a slow renewal gives it.
    std::optional<Completion<bool>> tokensHeld;
    // Interactive sign-ins asked for (Google, Apple, links, e-mail codes).
    int interactiveSignIns = 0;
    // The addresses codes were asked for; the next send fails with nextCodeFailure when set.
    QStringList codesSentTo;
    std::optional<AuthException> nextCodeFailure;

    // Announces the new state to every open stream.
    void setUser(std::optional<AuthUser> user)
    {
        m_user = std::move(user);
        std::erase_if(m_channels, [](const auto &channel) { return !channel->isOpen(); });
        const auto channels = m_channels;
        for (const auto &channel : channels)
            channel->add(m_user);
    }

    void setNextSignIn(AuthUser user) { m_nextSignIn = std::move(user); }
    void failNextSignIn(AuthException failure) { m_nextFailure = std::move(failure); }
    std::size_t openStreams() const
    {
        return std::count_if(m_channels.begin(), m_channels.end(), [](const auto &channel) { return channel->isOpen(); });
    }

    Stream<std::optional<AuthUser>> authStateChanges() override
    {
        return Stream<std::optional<AuthUser>>([this](std::shared_ptr<StreamChannel<std::optional<AuthUser>>> channel) {
            m_channels.push_back(channel);
            channel->add(m_user);
            return std::function<Task<>()>();
        });
    }

    std::optional<AuthUser> currentUser() const override { return m_user; }
    Task<std::optional<QString>> getIdToken() override
    {
        if (tokensHeld) {
            const Completion<bool> held = *tokensHeld;
            co_await held;
        }
        if (!m_user || withholdTokens)
            co_return std::nullopt;
        co_return std::optional<QString>(QStringLiteral("token-") + m_user->uid());
    }

    Task<AuthUser> signInWithGoogle(SignInCancellation *) override { return interactive(); }
    Task<AuthUser> signInWithApple(SignInCancellation *) override { return interactive(); }
    Task<AuthUser> signInAnonymously() override { return signIn(true); }
    Task<AuthUser> linkGoogleAccount(SignInCancellation *) override { return interactive(); }
    Task<AuthUser> linkAppleAccount(SignInCancellation *) override { return interactive(); }
    Task<> sendEmailSignInCode(QString email) override
    {
        codesSentTo << email;
        if (nextCodeFailure)
            throw *std::exchange(nextCodeFailure, std::nullopt);
        co_return;
    }
    Task<AuthUser> verifyEmailSignInCode(QString, QString, bool) override { return interactive(); }
    Task<> signOut() override
    {
        setUser(std::nullopt);
        co_return;
    }

private:
    Task<AuthUser> interactive()
    {
        ++interactiveSignIns;
        withholdTokens = false;
        return signIn(false);
    }

    Task<AuthUser> signIn(bool anonymous)
    {
        if (m_nextFailure)
            throw *std::exchange(m_nextFailure, std::nullopt);
        AuthUser user = m_nextSignIn.value_or(FakeAuthService::user(anonymous ? QStringLiteral("guest") : QStringLiteral("user"), anonymous));
        setUser(user);
        co_return user;
    }

    std::optional<AuthUser> m_user;
    std::optional<AuthUser> m_nextSignIn;
    std::optional<AuthException> m_nextFailure;
    std::vector<std::shared_ptr<StreamChannel<std::optional<AuthUser>>>> m_channels;
};
