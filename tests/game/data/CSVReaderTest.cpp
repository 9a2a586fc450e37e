/*
 * Pins down how CSV text becomes typed records: text is cut into lines, a line into fields, a
 * field becomes an integer, float or text cell, and the cells are found by header name. SplitLine
 * and ParseCell are first tested alone, then the whole path through Read, including the line
 * numbers and table name that the typed getters put into their errors. Most tests are lists of
 * cases run through one loop that prints the input on failure, so a new rule usually needs just
 * another row.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "game/data/CSVReader.h"
#include "game/data/TableError.h"

namespace {

// Puts the kind in front of the value, so a comparison also fails when the value is right but the
// variant holds the wrong type: 7 shows as int:7 when it is an integer and as float:7.000000 when
// it is a float.
std::string Show(const CSVCell& cell) {
    if (auto* i = std::get_if<int32_t>(&cell)) return "int:" + std::to_string(*i);
    if (auto* f = std::get_if<float>(&cell)) return "float:" + std::to_string(*f);
    return "text:" + std::get<std::string>(cell);
}

// The cells of a record in header order ("-" for a missing column).
std::vector<std::string> Cells(const CSVRecord& r) {
    std::vector<std::string> out;
    for (const auto& name : r.Header().names) {
        // Find answers null for a column the line did not reach. Showing that as a dash keeps it
        // apart from a column that is present but empty, which shows as text: with nothing after
        // it.
        const CSVCell* c = r.Find(name);
        out.push_back(c ? Show(*c) : "-");
    }
    return out;
}

}  // namespace

TEST(CSVReader, SplitsOnlyAtCommasFollowedByAnEvenNumberOfQuotes) {
    struct Case {
        const char* line;
        std::vector<std::string> fields;
    };
    // The line with three quotes traces like this: the comma after p has three quotes after it and
    // stays, the one between q and r has two and splits, the one before s has one and stays, and
    // the last has none and splits. The quotes themselves remain in the fields, since removing
    // them is ParseCell's work. An empty line gives one empty field, not zero fields.
    const Case cases[] = {
        {"a,b", {"a", "b"}},
        {"a,,b,", {"a", "", "b", ""}},
        {"\"1,5\",x", {"\"1,5\"", "x"}},
        {"x,\"a,b\",\"c,d\"", {"x", "\"a,b\"", "\"c,d\""}},
        // One quote in the line: every comma before it has an odd count after it and does not
        // split; the comma after it has none after it and does.
        {"a,b\"c,d", {"a,b\"c", "d"}},
        {"a\"b,c,d", {"a\"b", "c", "d"}},
        // Three quotes: only commas with zero or two quotes after them split.
        {"p,\"q,r\",s\",t", {"p,\"q", "r\",s\"", "t"}},
        {"", {""}},
    };
    for (const auto& c : cases) {
        auto fields = CSVReader::SplitLine(c.line);
        EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.end()), c.fields) << c.line;
    }
}

TEST(CSVReader, ChoosesTheCellKindAfterTrimmingAndEscapes) {
    struct Case {
        const char* field;
        std::string cell;
    };
    // Quotes and escapes are dealt with before the kind is chosen, so a quoted 42 is still an
    // integer, and 1<c>5 has already become 1,5 when numbers are tried. A number must use up the
    // whole field, which makes 1.5.2 text. 2147483648 is one more than a 32-bit integer can hold,
    // and being a power of two it is exact as a float. NaN stays text although the standard float
    // parsers would accept it.
    const Case cases[] = {
        {"007", "int:7"},
        {"-12", "int:-12"},
        {"+5", "int:5"},
        {"1.5", "float:1.500000"},
        {"1e3", "float:1000.000000"},
        {"2147483648", "float:2147483648.000000"},  // beyond int: a float, as the kinds are tried in order
        {"\"42\"", "int:42"},
        {"", "text:"},
        {"abc", "text:abc"},
        {"\"quoted\"", "text:quoted"},
        {"\"\"\"x\"\"", "text:x"},           // every leading and trailing quote goes
        {"a\\b\\", "text:ab"},               // backslashes disappear anywhere
        {"a<c>b<br>c", "text:a,b\nc"},
        {"<b\\r>", "text:\n"},               // backslashes go before the escapes are read
        {"1<c>5", "text:1,5"},               // a comma is no decimal point
        {"1,5", "text:1,5"},
        {"NaN", "text:NaN"},
        {"1.5.2", "text:1.5.2"},
    };
    for (const auto& c : cases) EXPECT_EQ(Show(CSVReader::ParseCell(c.field)), c.cell) << c.field;
}

TEST(CSVReader, ReadsRecordsUnderTheHeaderNames) {
    // The //note column is dropped from the header but still takes up its position in each line.
    // In the third line z falls under it and is lost, so 4 lands in value and not in //note.
    auto records = CSVReader::Read("id,name,//note,value\n1,\"a,b\",skip me,2.5\n2,x\n3,y,z,4,extra,fields\n");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].Header().names, (std::vector<std::string>{"id", "name", "value"}));
    EXPECT_EQ(Cells(records[0]), (std::vector<std::string>{"int:1", "text:a,b", "float:2.500000"}));
    EXPECT_EQ(Cells(records[1]), (std::vector<std::string>{"int:2", "text:x", "-"})) << "short lines lack columns";
    EXPECT_EQ(Cells(records[2]), (std::vector<std::string>{"int:3", "text:y", "int:4"})) << "extra fields are ignored";
    EXPECT_FALSE(records[0].Has("//note"));
    EXPECT_EQ(records[1].Count(), 2u);
}

TEST(CSVReader, HeaderNamesStandAsWrittenAndALaterColumnOverwritesAnEarlier) {
    // Header names get none of the trimming that cells get. The name with a leading space is
    // therefore a different column from the plain a, and neither overwrites the other; the second
    // table below repeats the exact name and does overwrite, so its a is 3 and not 1.
    auto records = CSVReader::Read(" a,\"b\",a\n1,2,3");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Header().names, (std::vector<std::string>{" a", "\"b\"", "a"}));
    EXPECT_EQ(records[0].GetInt("\"b\""), 2);
    auto same = CSVReader::Read("a,b,a\n1,2,3");
    EXPECT_EQ(same[0].GetInt("a"), 3);
}

TEST(CSVReader, EndsLinesAtEachBreakKind) {
    struct Case {
        const char* text;
        std::vector<int> values;
        std::vector<int> lines;
    };
    const Case cases[] = {
        {"v\r\n1\r\n2", {1, 2}, {2, 3}},
        {"v\n\r1\n\r2", {1, 2}, {2, 3}},
        {"v\n1\n2\n", {1, 2}, {2, 3}},
        {"v\r1\r2", {1, 2}, {2, 3}},
        {"v\r\n1\r\n\r\n2", {1, 2}, {2, 4}},  // one empty line between, skipped
        {"v\n\n\r1", {1}, {3}},               // "\n" then "\n\r": one empty line
        {"v\r\r\n1", {1}, {3}},               // "\r" then "\r\n"
    };
    for (const auto& c : cases) {
        auto records = CSVReader::Read(c.text);
        std::vector<int> values, lines;
        for (const auto& r : records) {
            values.push_back(r.GetInt("v"));
            lines.push_back(r.Line());
        }
        EXPECT_EQ(values, c.values) << c.text;
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

TEST(CSVReader, NeedsAHeaderAndOneMoreLine) {
    // A header alone is not an error but gives no records. Trailing breaks add only empty lines,
    // which are skipped and so do not count as the second line.
    for (const char* text : {"", "a,b", "a,b\n", "a,b\r\n\r\n", "a\n\n\n"}) EXPECT_TRUE(CSVReader::Read(text).empty()) << text;
    auto commas = CSVReader::Read("a,b\n,");
    ASSERT_EQ(commas.size(), 1u);
    EXPECT_EQ(Cells(commas[0]), (std::vector<std::string>{"text:", "text:"})) << "a line of commas gives empty texts";
}

TEST(CSVReader, TypedGettersNameTheTableLineAndColumnOnAWrongKind) {
    auto records = CSVReader::Read("conf_key,conf_value,ratio\nspeed,abc,3\n", "GameData/game_config");
    const CSVRecord& r = records[0];
    EXPECT_EQ(r.GetString("conf_key"), "speed");
    EXPECT_FLOAT_EQ(r.GetFloat("ratio"), 3.0f) << "an integer cell reads as a float";
    struct Case {
        std::function<void()> read;
        std::string message;
    };
    // An integer cell widens to a float, but no getter here turns a number into text or text into
    // a number. The messages are matched as substrings, so words may be added around them, while
    // the wording for line, column and value must stay.
    const Case cases[] = {
        {[&] { r.GetInt("conf_value"); },
         "GameData/game_config line 2: column 'conf_value' holds the text 'abc' where an integer is expected"},
        {[&] { r.GetString("ratio"); }, "GameData/game_config line 2: column 'ratio' holds the integer 3 where text is expected"},
        {[&] { r.GetFloat("conf_key"); }, "column 'conf_key' holds the text 'speed' where a number is expected"},
        {[&] { r.GetInt("missing"); }, "GameData/game_config line 2: column 'missing' is missing"},
    };
    for (const auto& c : cases) {
        try {
            c.read();
            // Records the failure and goes on, so a getter that fails to throw does not hide the
            // results of the remaining cases.
            ADD_FAILURE() << "no error for: " << c.message;
        } catch (const TableError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(CSVReader, ManyQuotesOnLongLinesStillSplitCorrectly) {
    // Quote-heavy lines stay linear: the split is decided by one count per line.
    std::string line;
    std::vector<std::string> expected;
    // Builds 2000 quoted fields with 1999 commas between them, as the first pass adds no comma.
    // Each comma has whole quoted fields after it, hence an even number of quotes, and must split.
    for (int i = 0; i < 2000; ++i) {
        line += (i ? "," : "") + std::string("\"c") + std::to_string(i) + "\"";
        expected.push_back("\"c" + std::to_string(i) + "\"");
    }
    auto fields = CSVReader::SplitLine(line);
    EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.end()), expected);
}
