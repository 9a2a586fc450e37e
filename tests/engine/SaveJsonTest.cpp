/*
 * Turns save data into JSON text and back and checks both ways. SaveJson's writers build a Json
 * tree that DumpJson prints, and the text is compared character by character; ParseJson then feeds
 * the SaveJson readers, which take a name to use in their warnings. Storage, Write and ReadStorage
 * show a record type plugging in its own conversion. Tests on bad input capture the console around
 * the read, to tell a silent fallback from one that warns.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Console.h"
#include "engine/SaveJson.h"

using namespace engine;

namespace {
// A record shaped like the stored storage data, with its own (de)serializer in field order.
struct Storage {
    int storageId = 0;
    int capacityLevel = 1;
    std::array<int, 3> popitGroupIds{};
    // ReadStorage replaces the whole vector, so a stored list of another length comes back with
    // that length, not padded to three.
    std::vector<int> popitGroupLevels{0, 0, 0};
    bool operator==(const Storage&) const = default;
};

// The expected text in the mapping test lists the members in the order of these assignments, so
// moving one changes the output.
Json Write(const Storage& s) {
    Json j = Json::object();
    j["storageId"] = s.storageId;
    j["capacityLevel"] = s.capacityLevel;
    j["popitGroupIds"] = SaveJson::Array(s.popitGroupIds);
    j["popitGroupLevels"] = SaveJson::Array(s.popitGroupLevels);
    return j;
}

// Hands the fresh record's own values to Member as defaults, so a missing member leaves storageId
// at 0 and capacityLevel at 1.
Storage ReadStorage(const Json& j) {
    Storage s;
    s.storageId = SaveJson::Member(j, "storageId", s.storageId);
    s.capacityLevel = SaveJson::Member(j, "capacityLevel", s.capacityLevel);
    auto ids = SaveJson::Items<int>(SaveJson::Child(j, "popitGroupIds"), "popitGroupIds");
    // Bounded by both sizes: with two ids the third slot stays 0, and a fourth id would be
    // ignored.
    for (size_t i = 0; i < ids.size() && i < s.popitGroupIds.size(); ++i) s.popitGroupIds[i] = ids[i];
    s.popitGroupLevels = SaveJson::Items<int>(SaveJson::Child(j, "popitGroupLevels"), "popitGroupLevels");
    return s;
}

// The jump from 0 to 3 lets the enum-key case show that the underlying value is written: Store
// comes out as 3, not as its position 1.
enum class Kind : int32_t { Water = 0, Store = 3 };
}  // namespace

TEST(SaveJson, WritesTheStoredMapping) {
    std::map<int, Storage> storages{{10101, {10101, 2, {10201, 10301, 10401}, {1, 0, 0}}}};
    std::vector<std::pair<std::string, int>> resources{{"1PopIt", 12}, {"0PopIt", 0}};  // kept in given order
    std::set<int> tiles{101022, 101018};
    std::map<int, int> coinPaid{{101033, 40}};
    struct Case { const char* name; Json value; const char* text; };
    // Empty dictionaries print as {} for both key types, although filled ones with numeric keys
    // are arrays. Floats keep their short form: 0.1f widened to double would print as
    // 0.10000000149011612. Dates carry seven fraction digits, so 123456 microseconds become
    // .1234560, and 7200 seconds become +02:00.
    const Case cases[] = {
        {"numeric-key dictionary of records", SaveJson::Dictionary(storages, Write),
         R"([{"Key":10101,"Value":{"storageId":10101,"capacityLevel":2,"popitGroupIds":[10201,10301,10401],"popitGroupLevels":[1,0,0]}}])"},
        {"numeric-key dictionary", SaveJson::Dictionary(coinPaid), R"([{"Key":101033,"Value":40}])"},
        {"enum keys are numbers", SaveJson::Dictionary(std::map<Kind, int>{{Kind::Store, 1}}), R"([{"Key":3,"Value":1}])"},
        {"text-key dictionary in its order", SaveJson::Dictionary(resources), R"({"1PopIt":12,"0PopIt":0})"},
        {"empty numeric-key dictionary", SaveJson::Dictionary(std::map<int, int>{}), "{}"},
        {"empty text-key dictionary", SaveJson::Dictionary(std::map<std::string, int>{}), "{}"},
        {"set", SaveJson::Array(tiles), "[101018,101022]"},
        {"empty list", SaveJson::Array(std::vector<int>{}), "[]"},
        {"float cooldown", SaveJson::Value(12.5f), "12.5"},
        {"float with few digits", SaveJson::Value(0.1f), "0.1"},
        {"whole float stays a number with a fraction", SaveJson::Value(300.0f), "300.0"},
        {"floats inside a list", SaveJson::Array(std::vector<float>{0.3f, 1.0f}), "[0.3,1.0]"},
        {"date-time with its local offset", SaveJson::Value(DateTime::FromLocal(2021, 6, 1, 14, 3, 27, 7200, 123456)),
         "\"2021-06-01T14:03:27.1234560+02:00\""},
        {"date-time west of UTC", SaveJson::Date(DateTime::FromLocal(2026, 1, 1, 10, 0, 0, -5 * 3600)),
         "\"2026-01-01T10:00:00.0000000-05:00\""},
    };
    for (const auto& c : cases) EXPECT_EQ(DumpJson(c.value), c.text) << c.name;
}

TEST(SaveJson, ReadsBackWhatItWrote) {
    std::map<int, Storage> storages{{10101, {10101, 2, {10201, 10301, 10401}, {1, 0, 0}}},
                                    {10201, {10201, 1, {10501, 10601, 10701}, {0, 0, 0}}}};
    Json written = *ParseJson(DumpJson(SaveJson::Dictionary(storages, Write)));
    auto entries = SaveJson::Entries<int, Storage>(written, "storage_data", ReadStorage);
    std::map<int, Storage> back(entries.begin(), entries.end());
    EXPECT_EQ(back, storages);

    std::vector<std::pair<std::string, int>> resources{{"Soap", 3}, {"0PopIt", 1}};
    auto read = SaveJson::Entries<std::string, int>(*ParseJson(DumpJson(SaveJson::Dictionary(resources))), "resources");
    EXPECT_EQ(read, resources) << "text keys keep the file's order";

    EXPECT_EQ(SaveJson::Read(*ParseJson(DumpJson(SaveJson::Value(0.1f))), "cooldown", 0.0f), 0.1f);

    DateTime saved = DateTime::FromLocal(2021, 6, 1, 14, 3, 27, 7200, 123456);
    DateTime readBack = SaveJson::Read(*ParseJson(DumpJson(SaveJson::Date(saved))), "login_data", DateTime{});
    // Instant and offset are checked apart: 14:03:27+02:00 and 12:03:27+00:00 are the same
    // instant, so unixMicros alone would not show a lost offset.
    EXPECT_EQ(readBack.unixMicros, saved.unixMicros);
    EXPECT_EQ(readBack.offsetSeconds, 7200);
}

TEST(SaveJson, UnreadableDatesGiveTheDefaultWithAWarning) {
    const DateTime fallback{42, 0};
    // The number is valid JSON but no string, and the last date has the right form but names a day
    // that February lacks.
    const char* cases[] = {R"("yesterday")", R"("2021-06-01 14:03:27")", "1622548800", R"("2021-02-30T00:00:00+00:00")"};
    for (const char* text : cases) {
        Console::StartCapture();
        EXPECT_EQ(SaveJson::Read(*ParseJson(text), "login_data", fallback).unixMicros, 42) << text;
        Console::StopCapture();
        EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning, "'login_data'")) << text;
    }
}

TEST(SaveJson, ReadersFallBackToDefaultsAndWarnOnlyForWrongKinds) {
    const Json record = *ParseJson(
        R"({"i":5,"whole":5.0,"frac":5.5,"huge":3000000000,"neg":-2,"text":"5","flag":true,"num":1.5})");
    // The defaults -1, -1.0f and "-" match no value in the record, so they show that a read fell
    // back. warnsAsInt applies to the int read alone.
    struct Case { const char* member; int asInt; float asFloat; std::string asText; bool warnsAsInt; };
    // An int read takes 5.0 because nothing is lost, but refuses 5.5 and 3000000000, which is
    // above 2147483647; a float read takes all three. Booleans do not count as 1 or 0, and a
    // missing member falls back silently.
    const Case cases[] = {
        {"i", 5, 5.0f, "-", false},
        {"whole", 5, 5.0f, "-", false},
        {"frac", -1, 5.5f, "-", true},
        {"huge", -1, 3e9f, "-", true},  // outside int
        {"neg", -2, -2.0f, "-", false},
        {"text", -1, -1.0f, "5", true},  // no number parsing of texts
        {"flag", -1, -1.0f, "-", true},
        {"missing", -1, -1.0f, "-", false},
    };
    for (const auto& c : cases) {
        Console::StartCapture();
        EXPECT_EQ(SaveJson::Member(record, c.member, -1), c.asInt) << c.member;
        Console::StopCapture();
        // Capture has stopped before the float and text reads below, so their warnings cannot
        // disturb this check of the int read.
        EXPECT_EQ(Console::HasCaptured(LogLevel::Warning, std::string("'") + c.member + "'"), c.warnsAsInt) << c.member;
        EXPECT_EQ(SaveJson::Member(record, c.member, -1.0f), c.asFloat) << c.member;
        EXPECT_EQ(SaveJson::Member(record, c.member, std::string("-")), c.asText) << c.member;
    }
    EXPECT_EQ(SaveJson::Member(Json::array({1}), "i", 9), 9) << "not a record";
}

TEST(SaveJson, DictionariesReadEveryWrittenFormAndDropBadEntries) {
    struct Case { const char* name; const char* text; std::vector<std::pair<int, int>> entries; bool warns; };
    // A bad entry costs just itself: when the first of two entries lacks its Key, {2, 20} is still
    // returned, with a warning. Null and both empty forms give no entries silently, while the
    // number 5 gives none with a warning.
    const Case cases[] = {
        {"Key/Value array", R"([{"Key":1,"Value":10},{"Key":2,"Value":20}])", {{1, 10}, {2, 20}}, false},
        {"empty dictionary written as {}", "{}", {}, false},
        {"empty array", "[]", {}, false},
        {"numeric keys as member names", R"({"7":70,"8":80})", {{7, 70}, {8, 80}}, false},
        {"missing member", "null", {}, false},
        {"entry without Key", R"([{"Value":1},{"Key":2,"Value":20}])", {{2, 20}}, true},
        {"key of the wrong kind", R"([{"Key":"x","Value":1},{"Key":3,"Value":30}])", {{3, 30}}, true},
        {"value of the wrong kind", R"([{"Key":1,"Value":"ten"},{"Key":2,"Value":20}])", {{2, 20}}, true},
        {"member name that is no number", R"({"seven":7,"8":80})", {{8, 80}}, true},
        {"not a dictionary", "5", {}, true},
    };
    for (const auto& c : cases) {
        Console::StartCapture();
        auto entries = SaveJson::Entries<int, int>(*ParseJson(c.text), "coinPaid");
        Console::StopCapture();
        EXPECT_EQ(entries, c.entries) << c.name;
        EXPECT_EQ(Console::HasCaptured(LogLevel::Warning, "coinPaid"), c.warns) << c.name;
    }
}

TEST(SaveJson, ListsDropItemsOfTheWrongKind) {
    Console::StartCapture();
    EXPECT_EQ(SaveJson::Items<int>(*ParseJson(R"([101018,"x",101022,2.5])"), "unlockedTiles"),
              (std::vector<int>{101018, 101022}));
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning, "unlockedTiles item"));
    // Removes the warning from the first list; otherwise the check below that null gives no
    // warning would find it.
    Console::ClearCaptured();
    EXPECT_EQ(SaveJson::Items<int>(Json(), "unlockedTiles"), std::vector<int>{});
    EXPECT_FALSE(Console::HasCaptured(LogLevel::Warning, "unlockedTiles"));
    // Unlike null, an object in place of a list warns, even an empty one.
    EXPECT_EQ(SaveJson::Items<int>(Json::object(), "unlockedTiles"), std::vector<int>{});
    Console::StopCapture();
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning, "unlockedTiles"));
}
