#pragma once

#include "firestore/firestore_messages.h"

#include <QByteArrayView>

// Reads the bytes as each response the Firestore client decodes (a ListenResponse, and a
// Document as GetDocument answers it). Malformed bytes must fail with ProtoFormatError and
// nothing else; answers how many of the two decoded.
inline int exerciseFirestoreDecoders(QByteArrayView bytes)
{
    int decoded = 0;
    try {
        decodeListenResponse(bytes);
        ++decoded;
    } catch (const ProtoFormatError &) {
    }
    try {
        decodeDocument(bytes);
        ++decoded;
    } catch (const ProtoFormatError &) {
    }
    return decoded;
}
