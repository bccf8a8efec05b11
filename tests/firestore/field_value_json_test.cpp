#include "firestore/field_value_json.h"

#include "common/errors.h"
#include "firestore/firestore_messages.h"

#include <gtest/gtest.h>

TEST(FieldValueJson, KeepsTypesAndKeyOrderBothWays)
{
    const Json fields = Json::parse(R"({"title":"Song","tempo":120,"updatedAt":1700000000000.0,"ratio":2.0,
        "capo":null,"live":true,"tags":["a",1,2.5],"meta":{"z":1,"a":{"b":[]}}})");
    const FieldMap map = fieldMapFromJson(fields);
    ASSERT_EQ(map.size(), 8U);
    EXPECT_EQ(map[0].key, "title");
    EXPECT_EQ(map[1].value, FieldValue(120));
    // A whole-valued real stays a real: it is written as double_value.
    EXPECT_EQ(map[3].value, FieldValue(2.0));
    EXPECT_EQ(jsonFromFieldMap(map).dump(), fields.dump());
    EXPECT_EQ(fieldValueFromJson(Json(9'223'372'036'854'775'807ULL)), FieldValue(std::numeric_limits<qint64>::max()));
}

TEST(FieldValueJson, RefusesValuesWithoutAFirestoreForm)
{
    const Json unencodable[] = {Json(18'446'744'073'709'551'615ULL), Json::binary({1, 2}), Json::array({Json::binary({})})};
    for (const Json &value : unencodable)
        EXPECT_THROW(fieldValueFromJson(value), ArgumentError) << value.dump();
    EXPECT_THROW(fieldMapFromJson(Json::array()), ArgumentError);
}

// A timestamp or bytes in a synced document never reads as an absent field: it comes through as
// a value no field map accepts.
TEST(FieldValueJson, TimestampsAndBytesComeThroughAsBinary)
{
    const Json converted = jsonFromFieldMap(FieldMap{{"title", FieldValue(FieldTimestamp{1500})}, {"blob", FieldValue(QByteArray("x"))}});
    EXPECT_TRUE(converted.at("title").is_binary());
    EXPECT_TRUE(converted.at("blob").is_binary());
    EXPECT_NE(converted.at("title"), converted.at("blob"));
}
