/*
 * Gives gRPC status codes readable names and builds the exceptions for failed calls. The number is
 * kept beside the text, so callers can branch on code() instead of parsing the message.
 */
#include "firestore/grpc_status_error.h"

QString grpcCodeName(int code)
{
    // Indexed by the code itself, so the order is the mapping: entry 7 is PERMISSION_DENIED. An
    // entry inserted or removed in the middle would misname the codes after it.
    static const char *const names[] = {"OK",
                                        "CANCELLED",
                                        "UNKNOWN",
                                        "INVALID_ARGUMENT",
                                        "DEADLINE_EXCEEDED",
                                        "NOT_FOUND",
                                        "ALREADY_EXISTS",
                                        "PERMISSION_DENIED",
                                        "RESOURCE_EXHAUSTED",
                                        "FAILED_PRECONDITION",
                                        "ABORTED",
                                        "OUT_OF_RANGE",
                                        "UNIMPLEMENTED",
                                        "INTERNAL",
                                        "UNAVAILABLE",
                                        "DATA_LOSS",
                                        "UNAUTHENTICATED"};
    // The table covers 0 to 16; -1 or 17 falls through and gives "code -1" or "code 17".
    if (code >= 0 && code < static_cast<int>(std::size(names)))
        return QString::fromLatin1(names[code]);
    return QStringLiteral("code %1").arg(code);
}

GrpcStatusError::GrpcStatusError(int code, const QString &message)
    : std::runtime_error((grpcCodeName(code) + QStringLiteral(": ") + message).toStdString()), m_code(code)
{
}

FirestoreAuthUnavailable::FirestoreAuthUnavailable() : std::runtime_error("FirestoreAuthUnavailable: no ID token available") {}
