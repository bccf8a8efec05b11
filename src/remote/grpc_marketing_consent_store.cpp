/*
 * Keeps one person's marketing choice in the fields of users/<uid>. Each call asks for the client
 * anew and awaits a single request, so a read ends in a recorded true or false, in none, or in an
 * exception.
 */
#include "remote/grpc_marketing_consent_store.h"

#include "common/errors.h"
#include "common/log.h"
#include "records/decode_error.h"

GrpcMarketingConsentStore::GrpcMarketingConsentStore(Client client, Clock &clock)
    : m_client(std::move(client)), m_clock(clock)
{
}

Task<std::optional<bool>> GrpcMarketingConsentStore::readOptIn(QString uid)
{
    // Held in a local, so the client stays alive while the request is awaited.
    const std::shared_ptr<FirestoreGrpcClient> client = m_client();
    const std::optional<FirestoreDocument> document = co_await client->getDocument(client->documentName(QStringLiteral("users/") + uid));
    if (!document)
        co_return std::nullopt;
    const FieldValue *optIn = findField(document->fields, QStringLiteral("marketingOptIn"));
    // A missing document, a missing field and a null all give none, which stays distinct from a
    // recorded false.
    if (!optIn || optIn->isNull())
        co_return std::nullopt;
    if (const bool *flag = optIn->get<bool>())
        co_return *flag;
    throw DecodeError(QStringLiteral("\"marketingOptIn\" is not a bool: %1").arg(describeFieldValue(*optIn)));
}

Task<> GrpcMarketingConsentStore::recordOptIn(bool optIn, QString uid)
{
    const FieldMap fields{{QStringLiteral("marketingOptIn"), FieldValue(optIn)},
                          {QStringLiteral("marketingOptInUpdatedAt"), FieldValue(m_clock.nowUtcMillis())}};
    const std::shared_ptr<FirestoreGrpcClient> client = m_client();
    QByteArray request = encodeMergeCommit(client->database(), client->documentName(QStringLiteral("users/") + uid), fields);
    // Only a failure of the commit itself is logged; asking for the client and encoding the
    // request lie outside.
    try {
        co_await client->commit(std::move(request));
    } catch (...) {
        logDebug(QStringLiteral("recordOptIn failed (%1): %2").arg(uid, describeException(std::current_exception())));
        throw;
    }
}
