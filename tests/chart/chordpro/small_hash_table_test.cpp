#include "chart/chordpro/small_hash_table.h"

#include <QString>
#include <gtest/gtest.h>

// Short texts compare as overlapping words from the front and the back; each case changes one
// character of a text, at every place and for every length around the word sizes, and the copy
// lives elsewhere in memory, as two tokens of a chart do.
TEST(ShortTextKey, EveryCharacterCountsAndEqualTextsHashAlike)
{
    for (qsizetype size = 0; size <= 12; ++size) {
        QString text;
        for (qsizetype i = 0; i < size; ++i)
            text += QChar(char16_t(u'a' + i));
        const QString copy = QString(text.constData(), text.size());
        EXPECT_TRUE(ShortTextKey::equal(text, copy)) << size;
        EXPECT_EQ(ShortTextKey::hash(text), ShortTextKey::hash(copy)) << size;
        if (size > 0) {
            EXPECT_FALSE(ShortTextKey::equal(text, QStringView(copy).chopped(1))) << size;
        }
        for (qsizetype changed = 0; changed < size; ++changed) {
            QString other = copy;
            other[changed] = u'Z';
            EXPECT_FALSE(ShortTextKey::equal(text, other)) << size << " " << changed;
        }
    }
}

TEST(SmallHashTable, KeepsEveryKeyApartWhenItGrows)
{
    // More keys than the first table holds at half its size.
    QStringList keys;
    for (int i = 0; i < 200; ++i)
        keys.append(QStringLiteral("k%1").arg(i));
    SmallHashTable<QStringView, int, ShortTextKey> table;
    for (int i = 0; i < keys.size(); ++i)
        table[keys[i]] = i + 1;
    for (int i = 0; i < keys.size(); ++i) {
        const int *value = table.find(keys[i]);
        ASSERT_NE(value, nullptr) << i;
        EXPECT_EQ(*value, i + 1);
    }
    EXPECT_EQ(table.find(u"k200"), nullptr);
}

// A parse's table is cleared for the next parse on the same thread: nothing of the last one may
// be found again, whether the table had grown or not, and the cleared table fills as a new one.
TEST(SmallHashTable, ClearForgetsEveryKeyOfTheFirstAndOfAGrownTable)
{
    QStringList keys;
    for (int i = 0; i < 200; ++i)
        keys.append(QStringLiteral("k%1").arg(i));
    SmallHashTable<QStringView, int, ShortTextKey> table;
    for (const qsizetype count : {qsizetype(5), keys.size(), qsizetype(5)}) {
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(table[keys[i]]++, 0) << count << " " << i;
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(*table.find(keys[i]), 1) << count << " " << i;
        table.clear();
        for (const QString &key : keys)
            EXPECT_EQ(table.find(key), nullptr) << count << " " << key.toStdString();
    }
}
