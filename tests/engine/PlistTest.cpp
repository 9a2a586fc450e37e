/*
 * Checks that property lists, in XML or binary form, are parsed into JSON values, and that
 * TextForm turns such values into text. One XML sample feeds the parsing, binary and text tests,
 * so a change to it affects all three. Broken input has to give no value along with a reason.
 */
#include <gtest/gtest.h>

#include <plist/plist.h>

#include <string>

#include "engine/Json.h"
#include "engine/Plist.h"

using namespace engine;

namespace {
// Shaped like the app's local configuration, with one of every value kind.
const char* const ConfigXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>ads_mediation</key><string>MP</string>
  <key>IronSource_id</key><string>a1b2 &amp; c3</string>
  <key>initialize_after_remote_config</key><true/>
  <key>wait_for_deeplink</key><false/>
  <key>deepling_wait_time</key><real>2.5</real>
  <key>retries</key><integer>5</integer>
  <key>offset</key><integer>-3</integer>
  <key>built</key><date>2021-06-01T12:03:27Z</date>
  <key>blob</key><data>aGVsbG8=</data>
  <key>floors</key><array><real>0.1</real><integer>2</integer></array>
  <key>nested</key><dict><key>empty</key><string></string></dict>
</dict>
</plist>
)";

// Goes through libplist's own tree: the XML is parsed into nodes and the nodes are written out as
// binary. The string is built from pointer and length because binary lists can contain zero bytes,
// and this copy must be made before the library's buffer is freed.
std::string ToBinary(const std::string& xml) {
    plist_t root = nullptr;
    plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &root);
    char* bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bin, &length);
    std::string out(bin, length);
    plist_to_bin_free(bin);
    plist_free(root);
    return out;
}
}  // namespace

TEST(Plist, ReadsEveryValueKindInDocumentOrder) {
    auto parsed = ParsePlist(ConfigXml);
    ASSERT_TRUE(parsed);
    // Kinds that JSON lacks become strings: the date gains seven fraction digits and an explicit
    // offset, and the data block keeps its base64 text instead of being decoded.
    Json expected = {
        {"ads_mediation", "MP"},
        {"IronSource_id", "a1b2 & c3"},
        {"initialize_after_remote_config", true},
        {"wait_for_deeplink", false},
        {"deepling_wait_time", 2.5},
        {"retries", 5},
        {"offset", -3},
        {"built", "2021-06-01T12:03:27.0000000+00:00"},
        {"blob", "aGVsbG8="},
        {"floors", Json::array({0.1, 2})},
        {"nested", {{"empty", ""}}},
    };
    EXPECT_EQ(*parsed, expected);
    EXPECT_EQ(parsed->dump(), expected.dump()) << "member order as in the document";
}

TEST(Plist, BinaryListsReadTheSameAsXml) {
    auto fromXml = ParsePlist(ConfigXml);
    auto fromBinary = ParsePlist(ToBinary(ConfigXml));
    ASSERT_TRUE(fromXml && fromBinary);
    EXPECT_EQ(*fromBinary, *fromXml);
}

TEST(Plist, BadInputIsRefusedWithAReason) {
    // Empty input, plain text, cut-off XML, a binary header with almost nothing behind it, and
    // JSON, which is well formed but another format.
    const std::string cases[] = {"", "not a plist", "<plist><dict><key>a</key>", "bplist00\x01\x02", "{\"a\":1}"};
    for (const auto& data : cases) {
        std::string error;
        EXPECT_EQ(ParsePlist(data, &error), std::nullopt) << data;
        EXPECT_NE(error.find("property list"), std::string::npos) << data;
    }
}

TEST(Plist, TextFormOfValuesIsLocaleIndependent) {
    // Numbers stay plain up to 1e14 and down to 0.0001; 1e15 and 1e-5 switch to an exponent with a
    // sign and at least two digits. The largest unsigned 64-bit value must keep all its digits, so
    // it cannot pass through a double. A string keeps its own spelling, while a boolean true
    // becomes True.
    struct Case { Json value; const char* text; };
    const Case cases[] = {
        {"TRUE", "TRUE"},          {true, "True"},          {false, "False"},
        {5, "5"},                  {-3, "-3"},              {18446744073709551615u, "18446744073709551615"},
        {2.5, "2.5"},              {5.0, "5"},              {0.1, "0.1"},
        {-0.35, "-0.35"},          {123.456, "123.456"},    {1e14, "100000000000000"},
        {1e15, "1E+15"},           {1e20, "1E+20"},         {0.0001, "0.0001"},
        {1.5e-5, "1.5E-05"},       {1e-5, "1E-05"},         {0.0, "0"},
        {nullptr, ""},
        {Json::array({1, "a"}), R"([1,"a"])"},             {Json{{"a", true}}, R"({"a":true})"},
    };
    for (const auto& c : cases) EXPECT_EQ(TextForm(c.value), c.text) << c.value.dump();
    // The same through a parsed list, as the configuration reader sees it.
    auto config = ParsePlist(ConfigXml);
    ASSERT_TRUE(config);
    EXPECT_EQ(TextForm((*config)["initialize_after_remote_config"]), "True");
    EXPECT_EQ(TextForm((*config)["deepling_wait_time"]), "2.5");
    EXPECT_EQ(TextForm((*config)["retries"]), "5");
}
