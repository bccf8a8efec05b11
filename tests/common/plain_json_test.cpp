#include "common/plain_json.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace {

// The same value with the same kinds (unsigned, signed or real numbers) and keys in the same order.
bool identical(const Json &a, const Json &b)
{
    if (a.type() != b.type() || a.size() != b.size())
        return false;
    if (a.is_object()) {
        return std::equal(a.items().begin(), a.items().end(), b.items().begin(),
                          [](const auto &x, const auto &y) { return x.key() == y.key() && identical(x.value(), y.value()); });
    }
    if (a.is_array())
        return std::equal(a.begin(), a.end(), b.begin(), identical);
    return a == b;
}

// What the reader answers must be what Json::parse answers, or nothing; `plain` says which.
::testing::AssertionResult readsLikeTheFullParser(const std::string &text, bool plain)
{
    const std::optional<Json> quick = parsePlainJson(text);
    std::optional<Json> full;
    try {
        full = Json::parse(text);
    } catch (const Json::parse_error &) {
    }
    if (quick && !full)
        return ::testing::AssertionFailure() << "read " << quick->dump() << " where Json::parse refuses";
    if (quick && !identical(*quick, *full))
        return ::testing::AssertionFailure() << "read " << quick->dump() << " for " << full->dump();
    if (quick.has_value() != plain)
        return ::testing::AssertionFailure() << (plain ? "left to the full parser" : "read where the full parser should decide");
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(PlainJson, ReadsWhatTheLibraryStoresExactlyAsTheFullParser)
{
    const std::vector<std::string> plain{
        R"({"title":"Intro","tempo":120,"tags":["rock","live"],"songKey":null,"chartIsPdf":true,"deleted":false})",
        R"({"chordproBody":"{title: A}\n[G]Line\twith \"quotes\", \\ back\/slash\r\b\f"})",
        " \t\r\n{ \"a\" : [ 1 , -2 , 0 , -0 , 1.5 , -2.0 , 1e3 , 2E-2 , 123456789012345678 ] } \n",
        // Beyond 18 digits: unsigned, signed and real as the full parser makes them.
        R"([18446744073709551615,-9223372036854775808,18446744073709551616,1.7976931348623157e308])",
        "\"Caf\xc3\xa9 \xe2\x99\xaf \xf0\x9f\x8e\xb8 \xef\xbf\xbd \xed\x9f\xbf \xf4\x8f\xbf\xbf\"",
        R"({"a":1,"b":2,"a":3})", // a repeated key keeps its place, with the last value
        "[[],{},[[{}]],\"\"]",
        "true",
        "null",
        "-7",
    };
    for (const std::string &text : plain)
        EXPECT_TRUE(readsLikeTheFullParser(text, true)) << text;
}

TEST(PlainJson, LeavesEverythingElseToTheFullParser)
{
    const std::vector<std::string> others{
        "",
        "   ",
        "\xef\xbb\xbf{}",        // a byte order mark
        R"(["\u00e9"])",         // \u escapes
        R"(["\ud83c\udfb8"])",
        "{\"a\":1",
        "{\"a\":1,}",
        "[1,]",
        "[1 2]",
        "{\"a\" 1}",
        "{a:1}",
        "{\"a\":1}}",
        "[01]",
        "[-]",
        "[1.]",
        "[.5]",
        "[+1]",
        "[1e]",
        "[0x10]",
        "[tru]",
        "[nulll]",
        "[\"open]",
        "[\"bad \\x escape\"]",
        "[\"ends in \\",
        std::string("[\"nul \0 inside\"]", 16),
        "[\"tab \t raw\"]",
        "[\"lone \x80 byte\"]",
        "[\"overlong \xc0\xaf\"]",
        "[\"overlong \xe0\x80\xaf\"]",
        "[\"surrogate \xed\xa0\x80\"]",
        "[\"past U+10FFFF \xf4\x90\x80\x80\"]",
        "[\"cut \xe2\x99\"]",
        "[\"cut at the end \xf0\x9f\x8e",
        std::string(65, '[') + std::string(65, ']'), // nested deeper than the reader goes
        "NaN",
        "[1]x",
    };
    for (const std::string &text : others)
        EXPECT_TRUE(readsLikeTheFullParser(text, false)) << text;
    EXPECT_TRUE(readsLikeTheFullParser(std::string(64, '[') + std::string(64, ']'), true));
}

// Field maps of every kind of value, whole and with single bytes changed: whatever the reader
// reads is what the full parser reads, and it never reads what the full parser refuses; the
// writer writes each value read as Json::dump writes it.
TEST(PlainJson, AgreesWithTheFullParserOnRandomFieldMapsAndTheirCorruptions)
{
    std::mt19937 random(36);
    const std::vector<Json> scalars{nullptr, true, false, 0, -1, 42u, 3.25, -1e-7, "", "plain", "line\nbreak \"q\" \\ \t",
                                    "\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e", "ctl \x01"};
    const std::string alphabet = "{}[]\",:\\/-+.eE0123456789 \ntrufalsn\x80\xc3\xa9\xed\xf0";
    for (int round = 0; round < 300; ++round) {
        Json fields = Json::object();
        for (int i = 0; i < 6; ++i) {
            Json value = scalars[random() % scalars.size()];
            if (random() % 3 == 0)
                value = Json::array({value, scalars[random() % scalars.size()], Json::object({{"k", value}})});
            fields["f" + std::to_string(random() % 8)] = value;
        }
        const std::string text = fields.dump(random() % 2 ? 1 : -1);
        const bool escapesControls = text.find("\\u") != std::string::npos;
        ASSERT_TRUE(readsLikeTheFullParser(text, !escapesControls)) << text;
        ASSERT_EQ(dumpJson(fields), fields.dump()) << text;
        for (int change = 0; change < 10; ++change) {
            std::string corrupted = text;
            corrupted[random() % corrupted.size()] = alphabet[random() % alphabet.size()];
            const std::optional<Json> quick = parsePlainJson(corrupted);
            if (quick) {
                ASSERT_TRUE(readsLikeTheFullParser(corrupted, true)) << corrupted;
                ASSERT_EQ(dumpJson(*quick), quick->dump()) << corrupted;
            }
        }
    }
}

// The writer gives the text Json::dump gives, byte for byte: every one-byte character and some
// of every UTF-8 length in strings and keys, numbers at their limits, nesting and empty
// containers; what it leaves to Json::dump (real numbers, text that is not UTF-8) comes out of
// Json::dump, errors included.
TEST(PlainJson, WritesWhatJsonDumpWrites)
{
    std::string everyByte;
    for (int byte = 0; byte < 0x80; ++byte)
        everyByte += static_cast<char>(byte);
    const std::vector<Json> values{
        nullptr, true, false, 0, -1, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::uint64_t>::max(), "",
        everyByte, Json::object({{everyByte, everyByte}}), "\xc3\xa9\xe2\x82\xac\xef\xbf\xbf\xf0\x9d\x84\x9e\xf4\x8f\xbf\xbf",
        Json::array(), Json::object(), Json::array({Json::array(), Json::object(), Json::array({1, "a", Json::object({{"k", nullptr}})})}),
        Json::object({{"z", 1}, {"a", Json::array({true, "line\nbreak"})}, {"m", Json::object({{"n", -7}})}}),
        3.25, Json::object({{"tempo", 120}, {"ratio", 0.5}}), Json::array({1e300, -0.0}),
    };
    for (const Json &value : values)
        EXPECT_EQ(dumpJson(value), value.dump()) << value.dump();
    EXPECT_EQ(compactJson(values.back()), QString::fromStdString(values.back().dump()));
    for (const std::string bad : {"\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82", "ok\xff"}) {
        EXPECT_THROW(dumpJson(Json::object({{"text", bad}})), Json::type_error) << "a malformed string fails as Json::dump fails";
        EXPECT_THROW(dumpJson(Json::object({{bad, 1}})), Json::type_error) << "so does a malformed key";
    }
}
