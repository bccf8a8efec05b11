#include "firestore_decoders.h"

#include <cstdint>

// Any bytes as a Listen or GetDocument response: the decoders either read them or refuse them
// with a format error; any other exception or a sanitizer finding stops the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    exerciseFirestoreDecoders(QByteArrayView(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    return 0;
}
