/*
 * Holds one identity session in memory and turns sign-ins, refreshes and sign-outs into changes of
 * it. A sign-in gets a credential, exchanges it at the identity service and passes the result to
 * settle, which replaces the session, queues the file write and announces the user; endSession
 * does the same for no session. Token requests that need the network meet in refreshOnce, and
 * runRefresh compares a generation counter to notice that another session took over meanwhile.
 * Work that may outlast the service takes a life token before its first wait and tests it before
 * it touches members again.
 */
#include "signin/rest_auth_service.h"

#include "common/async/fire_and_forget.h"
#include "common/async/timeout.h"
#include "common/async/worker.h"
#include "common/clock.h"
#include "common/errors.h"
#include "common/log.h"
#include "config/build_config.h"
#include "signin/auth_error_codes.h"
#include "signin/email_code_auth_client.h"
#include "signin/google_loopback_sign_in.h"
#include "signin/identity_toolkit_client.h"
#include "signin/sign_in_cancellation.h"
#include "sync/account/auth_errors.h"

#include <QScopeGuard>

namespace {

AuthUser userOf(const IdentitySession &session)
{
    // The sign-in provider is read out of the ID token, so it is as current as the token the
    // session holds.
    return AuthUser({session.userId(), session.isAnonymous(), session.displayName(), session.email(), session.photoUrl(),
                     IdentitySession::signInProviderOf(session.idToken())});
}

// Not a coroutine itself: g++ 12 destroys an optional parameter of a coroutine twice.
Task<> persistSession(RestSessionStore store, std::optional<StoredSession> stored)
{
    // Store and session are captured by value, so the worker thread reads no member of the
    // service.
    return runOnWorker([store, stored] {
        if (stored)
            store.write(stored->refreshToken, stored->uid);
        else
            store.clear();
    });
}

// Every failure of a Google, Apple, link or e-mail verification step as the user should read it;
// a cancel and a ready AuthException pass unchanged.
[[noreturn]] void throwPortable(std::exception_ptr error)
{
    try {
        // Rethrowing gives the stored exception its type back. The std::exception handler stands
        // last so that it takes only what the earlier ones left; something that is no
        // std::exception leaves this function unchanged.
        std::rethrow_exception(error);
    } catch (const SignInCancelledException &) {
        throw;
    } catch (const AuthException &) {
        throw;
    } catch (const IdentityToolkitException &provider) {
        throw authExceptionForFirebaseCode(portableAuthCode(provider.code()), provider.message());
    } catch (const StateError &state) {
        // This needs the exception pointer, not the message: a configuration error gets its own
        // text, and any other StateError the generic one with its message as detail.
        if (auto config = authExceptionForConfigError(error))
            throw *config;
        throw AuthException(kSignInGenericMessage, state.message());
    } catch (const std::exception &other) {
        throw AuthException(kSignInGenericMessage, QString::fromUtf8(other.what()));
    }
}

// The classify argument of linkOrSwitchAccount. A cancel or any other failure that is not the
// provider's gives none, which makes that function rethrow it instead of trying the next step.
std::optional<std::pair<QString, QString>> providerCodeOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const IdentityToolkitException &provider) {
        return std::pair(portableAuthCode(provider.code()), provider.message());
    } catch (...) {
        return std::nullopt;
    }
}

AuthException asAuthException(const EmailCodeAuthException &error)
{
    return AuthException(error.friendlyMessage(), QString::fromUtf8(error.what()));
}

// The guest's ID token for an upgrade, when it comes within the wait; none otherwise.
Task<std::optional<QString>> anonUpgradeIdToken(std::function<Task<std::optional<QString>>()> source, bool upgrade, Clock &clock)
{
    // The source is a function so that no token request starts when there is nothing to upgrade.
    if (!upgrade)
        co_return std::nullopt;
    try {
        co_return co_await withTimeout(source(), RestAuthService::kGuestTokenWait, clock,
                                       QStringLiteral("guest token"));
    } catch (const TimeoutError &) {
        // Only the timeout is turned into "no token"; another failure of the source goes on to the
        // caller.
        co_return std::nullopt;
    }
}

#if STAGEQUIRE_DEVELOPMENT_BUILD
// The local identity emulator takes an unsigned Google token; no other service accepts one.
QString developmentGoogleToken()
{
    // Each part of a JWT is base64url without padding. The text ends in a dot because the third
    // part, the signature, is empty.
    const auto part = [](const QByteArray &json) {
        return json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    return QString::fromLatin1(part(R"({"alg":"none","typ":"JWT"})") + '.'
                               + part(R"({"sub":"stagequire-dev-google-user","email":"dev@stagequire.test","email_verified":true,"name":"StageQuire Dev"})")
                               + '.');
}
#endif

} // namespace

std::optional<QString> appleDisplayNameToSet(const std::optional<QString> &current, const std::optional<QString> &givenName,
                                             const std::optional<QString> &familyName)
{
    // A current name of blanks counts as no name. With none set, given " Sam " and a blank family
    // name give "Sam", without a trailing space.
    if (current && !current->trimmed().isEmpty())
        return std::nullopt;
    QStringList parts;
    for (const std::optional<QString> &name : {givenName, familyName})
        if (name && !name->trimmed().isEmpty())
            parts << name->trimmed();
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QLatin1Char(' '));
}

Task<IdentitySession> linkOrSwitchAccount(std::function<Task<IdentitySession>()> link,
                                          std::function<Task<IdentitySession>(bool freshCredential)> switchAccount,
                                          std::function<std::optional<std::pair<QString, QString>>(std::exception_ptr)> classify)
{
    // A handler may not contain co_await, so each failure is kept here and dealt with after its
    // catch block has ended.
    std::exception_ptr linkFailure;
    try {
        co_return co_await link();
    } catch (...) {
        linkFailure = std::current_exception();
    }
    const auto claimed = classify(linkFailure);
    // Only a credential that belongs to another user leads to the switch. Every other failure of
    // the link is rethrown as it was, and the current account stays.
    if (!claimed || !isCredentialClaimedByAnotherUser(claimed->first, claimed->second))
        std::rethrow_exception(linkFailure);
    std::exception_ptr switchFailure;
    try {
        co_return co_await switchAccount(false);
    } catch (...) {
        switchFailure = std::current_exception();
    }
    // The first switch reuses the credential the link has already presented, so the provider may
    // refuse it as used up. That refusal alone leads to the second try.
    const auto unusable = classify(switchFailure);
    if (!unusable || !isCredentialUnusable(unusable->first))
        std::rethrow_exception(switchFailure);
    // The last attempt: its failure goes straight to the caller, so a user is asked for a fresh
    // credential at most once.
    co_return co_await switchAccount(true);
}

RestAuthService::RestAuthService(Services services, RestSessionStore store, bool developmentTestTokens)
    : m_services(services), m_store(std::move(store)), m_developmentTestTokens(developmentTestTokens)
{
    const std::optional<StoredSession> stored = m_store.read();
    if (!stored)
        return;
    // Until the first refresh tells: the stored account, not a guest, without a token.
    m_session = IdentitySession({stored->uid, QString(), stored->refreshToken, 0, false});
    m_awaitingResume = true;
    // The member starts out completed, so without a stored session nobody waits. The open signal
    // must be in place before resume() starts, because resume() copies it and completes that copy.
    m_resumeSettled = OneShotSignal();
    fireAndForget(resume(), QStringLiteral("session resume"));
}

RestAuthService::~RestAuthService()
{
    // From here on the life tokens held by suspended coroutines test false, so they stop before
    // using a member.
    m_life.end();
}

void RestAuthService::ensureAlive(const LifeToken &alive)
{
    // Static, and given the token by its caller, so it can run when the service is already gone.
    if (!alive)
        throw SignInCancelledException(false);
}

Task<> RestAuthService::resume()
{
    // The guard owns a copy of the signal and completes it on every way out, a failed refresh
    // included. Without that, the first auth event would wait for the full time limit.
    const auto settled = qScopeGuard([done = m_resumeSettled]() mutable { done.complete(); });
    co_await refreshOnce();
}

Stream<std::optional<AuthUser>> RestAuthService::authStateChanges()
{
    return m_announcements.stream([this]() -> Task<std::optional<AuthUser>> {
        // The inner lambda captures nothing and gets its values as parameters, which are copied
        // into the coroutine frame. Captures would live in the closure, which is gone once the
        // call returns.
        return [](RestAuthService *service, LifeToken alive) -> Task<std::optional<AuthUser>> {
            try {
                // After 5 seconds without an answer the wait is given up and the stored account is
                // reported as it stands; the resume goes on and announces the user when it
                // succeeds.
                co_await withTimeout(service->m_resumeSettled.wait(), kResumeWait, service->m_services.clock,
                                     QStringLiteral("session resume"));
            } catch (const TimeoutError &) {
            }
            if (!alive)
                co_return std::nullopt;
            co_return service->currentUser();
        }(this, m_life.token());
    });
}

std::optional<AuthUser> RestAuthService::currentUser() const
{
    return m_session ? std::optional<AuthUser>(userOf(*m_session)) : std::nullopt;
}

Task<std::optional<QString>> RestAuthService::getIdToken()
{
    if (!m_session)
        co_return std::nullopt;
    // A session that still awaits its resume has no usable token, so it goes to the refresh
    // whatever its expiry says.
    if (!m_awaitingResume && !m_session->isExpired(m_services.clock.nowUtcMillis()))
        co_return m_session->idToken();
    co_return co_await refreshOnce();
}

Task<std::optional<QString>> RestAuthService::refreshIdToken()
{
    if (!m_session)
        co_return std::nullopt;
    // Renews even when the present token has not expired, for callers that want a new one.
    co_return co_await refreshOnce();
}

Task<std::optional<QString>> RestAuthService::refreshOnce()
{
    // Calls that overlap share the one running refresh. A getIdToken during the resume therefore
    // gets the resume's result and sends no second request.
    return m_refresh.run([this] { return runRefresh(); });
}

Task<std::optional<QString>> RestAuthService::runRefresh()
{
    if (!m_session)
        co_return std::nullopt;
    const LifeToken alive = m_life.token();
    const quint64 generation = m_sessionGeneration;
    // A copy, because a sign-in or sign-out during the request may replace or reset m_session.
    const IdentitySession before = *m_session;
    try {
        IdentitySession fresh = co_await m_services.identity.refresh(before.refreshToken());
        // The life test comes first, since the generation is a member and may not be read once the
        // service is gone. A changed generation means that this token belongs to a session that
        // was replaced or ended.
        if (!alive || generation != m_sessionGeneration)
            co_return std::nullopt;
        // An ordinary renewal: the user is the same, so the known profile is carried over and
        // nothing is announced. The file is still written, as the answer may bring a new refresh
        // token.
        if (!m_awaitingResume) {
            m_session = fresh.withProfile(before.profile());
            writeSessionFile(StoredSession{fresh.refreshToken(), fresh.userId()});
            co_return fresh.idToken();
        }
        // The first refresh of a resumed session: the server says who this is.
        try {
            // The session file holds only the refresh token and the uid, so name, e-mail and guest
            // state have to come from the server.
            const IdentityLookup account = co_await m_services.identity.lookup(fresh.idToken());
            if (!alive || generation != m_sessionGeneration)
                co_return std::nullopt;
            fresh = fresh.withProfile(account.profile);
        } catch (const std::exception &error) {
            if (!alive)
                co_return std::nullopt;
            logDebug(QStringLiteral("Could not read the account after a refresh: ") + QString::fromUtf8(error.what()));
        }
        m_awaitingResume = false;
        m_session = fresh;
        writeSessionFile(StoredSession{fresh.refreshToken(), fresh.userId()});
        m_announcements.announceIdentity(userOf(fresh));
        co_return fresh.idToken();
    } catch (const IdentityToolkitException &error) {
        if (!alive || generation != m_sessionGeneration)
            co_return std::nullopt;
        // Being offline says nothing about the account. The session and m_awaitingResume stay as
        // they are, so the next getIdToken tries again.
        if (error.code() == QLatin1String("network-request-failed")) {
            logDebug(QStringLiteral("Offline during refresh - keeping the session: ") + QString::fromUtf8(error.what()));
            co_return std::nullopt;
        }
        logDebug(QStringLiteral("Session could not be refreshed - signing out: ") + QString::fromUtf8(error.what()));
        endSession();
    } catch (const std::exception &error) {
        // Not an answer from the identity service, so the session is kept. No member is used here,
        // hence no life test.
        logDebug(QStringLiteral("Session could not be refreshed this call: ") + QString::fromUtf8(error.what()));
    }
    co_return std::nullopt;
}

AuthUser RestAuthService::settle(const IdentitySession &session)
{
    // Raised before anything else changes, so a refresh still running for the previous session can
    // tell that it is outdated.
    ++m_sessionGeneration;
    m_awaitingResume = false;
    m_session = session;
    writeSessionFile(StoredSession{session.refreshToken(), session.userId()});
    const AuthUser user = userOf(session);
    // Comes after m_session is set, so a listener that asks currentUser() gets the new user.
    m_announcements.announceIdentity(user);
    return user;
}

void RestAuthService::endSession()
{
    ++m_sessionGeneration;
    m_awaitingResume = false;
    m_session.reset();
    // No value means that the file is deleted, not written.
    writeSessionFile(std::nullopt);
    m_announcements.announceIdentity(std::nullopt);
}

void RestAuthService::writeSessionFile(std::optional<StoredSession> stored)
{
    // The queue runs the writes one after another in the order asked: a sign-in followed at once
    // by a sign-out ends with the file cleared.
    fireAndForget(m_fileWrites.run([store = m_store, stored] { return persistSession(store, stored); }),
                  QStringLiteral("session file"));
}

Task<> RestAuthService::flushSessionFile()
{
    // An empty task at the end of the queue: its turn comes when the writes before it are done.
    co_await m_fileWrites.run([]() -> Task<> { co_return; });
}

Task<> RestAuthService::signOut()
{
    endSession();
    // The user is signed out in memory already; this wait lets the caller know that the deletion
    // has been carried out.
    co_await flushSessionFile();
}

Task<QString> RestAuthService::googleIdToken(SignInCancellation *cancellation)
{
#if STAGEQUIRE_DEVELOPMENT_BUILD
    if (m_developmentTestTokens)
        co_return developmentGoogleToken();
#endif
    co_return co_await m_services.google.idToken(cancellation);
}

Task<AuthUser> RestAuthService::signInWithGoogle(SignInCancellation *cancellation)
{
    const LifeToken alive = m_life.token();
    try {
        const QString token = co_await googleIdToken(cancellation);
        ensureAlive(alive);
        // The browser part is over once there is a token; the handle is told so before the
        // exchange starts.
        if (cancellation)
            cancellation->enterExchanging();
        const IdentitySession session = co_await awaitCancelable(
            m_services.identity.signInWithGoogleIdToken(token, std::nullopt), cancellation, m_services.clock);
        ensureAlive(alive);
        co_return settle(session);
    } catch (...) {
        throwPortable(std::current_exception());
    }
}

Task<AuthUser> RestAuthService::linkGoogleAccount(SignInCancellation *cancellation)
{
    // Without a current account there is nothing to link to, so this becomes a plain sign-in.
    if (!m_session)
        co_return co_await signInWithGoogle(cancellation);
    const LifeToken alive = m_life.token();
    try {
        const QString first = co_await googleIdToken(cancellation);
        ensureAlive(alive);
        // Fetched after the Google step, not before it, so a token that ran out during the browser
        // visit is renewed first.
        const std::optional<QString> guestToken = co_await getIdToken();
        ensureAlive(alive);
        // Going on without this token would turn the link into a plain sign-in and leave the
        // current account behind, so it is reported as a network failure.
        if (!guestToken)
            throw IdentityToolkitException(QStringLiteral("network-request-failed"), QStringLiteral("No token of the current account"));
        const auto link = [this, first, guestToken, cancellation] {
            if (cancellation)
                cancellation->enterExchanging();
            return awaitCancelable(m_services.identity.signInWithGoogleIdToken(first, guestToken), cancellation, m_services.clock);
        };
        const auto switchAccount = [this, alive, first, cancellation](bool freshCredential) {
            // As in authStateChanges, the values are parameters so that they live in the coroutine
            // frame across its waits.
            return [](RestAuthService *service, LifeToken alive, QString token, bool fresh,
                      SignInCancellation *handle) -> Task<IdentitySession> {
                ensureAlive(alive);
                if (fresh) {
                    if (handle)
                        handle->enterBrowserWait();
                    token = co_await service->googleIdToken(handle);
                    ensureAlive(alive);
                }
                // Catches a cancel that came while the link was failing, before another exchange
                // is sent.
                if (handle && handle->isCancelled())
                    throw SignInCancelledException(false);
                if (handle)
                    handle->enterExchanging();
                // No token of the current account is passed, so the answer is the session of the
                // account that owns the credential.
                co_return co_await awaitCancelable(service->m_services.identity.signInWithGoogleIdToken(token, std::nullopt),
                                                   handle, service->m_services.clock);
            }(this, alive, first, freshCredential, cancellation);
        };
        const IdentitySession session = co_await linkOrSwitchAccount(link, switchAccount, providerCodeOf);
        ensureAlive(alive);
        co_return settle(session);
    } catch (...) {
        throwPortable(std::current_exception());
    }
}

Task<AuthUser> RestAuthService::signInWithApple(SignInCancellation *)
{
    // No relay is configured for this build; nothing opens.
    throw AuthException(kAppleNotConfiguredMessage, kAppleNotConfiguredMessage);
    // Makes the function a coroutine, so the exception reaches the caller through the awaited Task
    // and not from the call itself.
    co_return AuthUser({});
}

Task<AuthUser> RestAuthService::linkAppleAccount(SignInCancellation *cancellation)
{
    co_return co_await signInWithApple(cancellation);
}

Task<AuthUser> RestAuthService::signInAnonymously()
{
    const LifeToken alive = m_life.token();
    const IdentitySession session = co_await m_services.identity.signUpAnonymously();
    ensureAlive(alive);
    co_return settle(session);
}

Task<> RestAuthService::sendEmailSignInCode(QString email)
{
    try {
        co_await m_services.email.send(std::move(email));
    } catch (const EmailCodeAuthException &error) {
        throw asAuthException(error);
    }
}

Task<AuthUser> RestAuthService::verifyEmailSignInCode(QString code, QString email, bool upgradeGuest)
{
    // Decided once, before the first wait. For a user who is not a guest, upgradeGuest has no
    // effect and no token is sent along.
    const bool upgrade = upgradeGuest && m_session && m_session->isAnonymous();
    const LifeToken alive = m_life.token();
    try {
        const std::optional<QString> guestToken = co_await anonUpgradeIdToken([this] { return getIdToken(); }, upgrade, m_services.clock);
        ensureAlive(alive);
        // The code is exchanged in two steps: the e-mail service answers with a custom token, and
        // the identity service turns that into a session.
        const QString customToken = co_await m_services.email.verify(guestToken, std::move(code), std::move(email));
        ensureAlive(alive);
        const IdentitySession session =
            co_await awaitCancelable(m_services.identity.signInWithCustomToken(customToken), nullptr, m_services.clock);
        ensureAlive(alive);
        co_return settle(session);
    } catch (const EmailCodeAuthException &error) {
        // Stands before the catch-all because throwPortable has no case for this type and would
        // replace its friendly text with the generic one.
        throw asAuthException(error);
    } catch (...) {
        throwPortable(std::current_exception());
    }
}
