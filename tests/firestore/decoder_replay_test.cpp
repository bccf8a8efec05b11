#include "firestore_decoders.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

// The fuzz target's seeds and seeded mutations of them, under the test build's sanitizers: every
// input either decodes or fails with a format error, never a crash or another exception.

namespace {

std::vector<QByteArray> fuzzSeeds()
{
    std::vector<QByteArray> seeds;
    const QDir folder(QStringLiteral(STAGEQUIRE_TEST_DATA_DIR "/fuzz_seeds"));
    for (const QString &name : folder.entryList({QStringLiteral("*.bin")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            seeds.push_back(file.readAll());
    }
    return seeds;
}

QByteArray mutated(const QByteArray &seed, QRandomGenerator &random)
{
    QByteArray bytes = seed;
    const int edits = 1 + static_cast<int>(random.bounded(4));
    for (int edit = 0; edit < edits && !bytes.isEmpty(); ++edit) {
        const auto at = static_cast<qsizetype>(random.bounded(static_cast<quint32>(bytes.size())));
        switch (random.bounded(5)) {
        case 0: bytes[at] = static_cast<char>(bytes[at] ^ (1 << random.bounded(8))); break;
        case 1: bytes[at] = static_cast<char>(random.bounded(256)); break;
        case 2: bytes.truncate(at); break;
        case 3: bytes.insert(at, static_cast<char>(random.bounded(256))); break;
        default: bytes.insert(at, bytes.mid(at, static_cast<qsizetype>(random.bounded(16)))); break;
        }
    }
    return bytes;
}

} // namespace

TEST(FirestoreDecoderReplay, SeedsDecodeAndEveryCutOrMutationFailsCleanly)
{
    const std::vector<QByteArray> seeds = fuzzSeeds();
    ASSERT_GE(seeds.size(), 8U);
    QRandomGenerator random(20'261'215);
    int decoded = 0;
    int refused = 0;
    for (const QByteArray &seed : seeds) {
        EXPECT_GE(exerciseFirestoreDecoders(seed), 1);
        for (qsizetype cut = 0; cut < seed.size(); ++cut)
            exerciseFirestoreDecoders(seed.first(cut));
        for (int i = 0; i < 2000; ++i) {
            const int outcome = exerciseFirestoreDecoders(mutated(seed, random));
            decoded += outcome;
            refused += 2 - outcome;
        }
    }
    // Both outcomes occur: mutations are neither all harmless nor all refused.
    EXPECT_GT(decoded, 0);
    EXPECT_GT(refused, 0);
}
