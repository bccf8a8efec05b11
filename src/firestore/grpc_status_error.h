#pragma once

#include <QString>
#include <stdexcept>

// gRPC status codes the client acts on.
namespace GrpcCode {
inline constexpr int kOk = 0;
inline constexpr int kUnknown = 2;
inline constexpr int kInvalidArgument = 3;
inline constexpr int kDeadlineExceeded = 4;
inline constexpr int kNotFound = 5;
inline constexpr int kAlreadyExists = 6;
inline constexpr int kPermissionDenied = 7;
inline constexpr int kFailedPrecondition = 9;
inline constexpr int kUnavailable = 14;
inline constexpr int kUnauthenticated = 16;
} // namespace GrpcCode

// The name of a gRPC status code, such as "PERMISSION_DENIED"; "code N" for an unknown one.
QString grpcCodeName(int code);

// A gRPC call that ended with a status other than OK. Its text names the code first
// ("PERMISSION_DENIED: ...") and never carries a token or call metadata.
class GrpcStatusError : public std::runtime_error {
public:
    GrpcStatusError(int code, const QString &message);
    int code() const { return m_code; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    int m_code;
};

// No ID token can be had for a call.
class FirestoreAuthUnavailable : public std::runtime_error {
public:
    FirestoreAuthUnavailable();
    QString message() const { return QString::fromUtf8(what()); }
};
