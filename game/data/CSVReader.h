#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// One cell of a table: an integer, a float or text, by what its text parses as.
using CSVCell = std::variant<int32_t, float, std::string>;

// The column names of one table, shared by its records.
struct CSVHeader {
    std::string source;              // resource path or "text", for error messages
    std::vector<std::string> names;  // distinct names, one per cell slot, in first-seen order
    std::vector<int> slotOfColumn;   // per header position; -1 for a "//" column

    int SlotOf(std::string_view name) const;
};

// One line of a table: column name → cell. Lines with fewer fields lack the missing columns.
// The typed getters throw TableError, naming the table, the line and the column, when the
// column is absent or holds another kind.
class CSVRecord {
public:
    CSVRecord(std::shared_ptr<const CSVHeader> header, int line);

    const CSVCell* Find(std::string_view column) const;
    bool Has(std::string_view column) const { return Find(column) != nullptr; }
    int32_t GetInt(std::string_view column) const;
    // An integer cell reads as its float value.
    float GetFloat(std::string_view column) const;
    const std::string& GetString(std::string_view column) const;

    // The number of columns this record holds.
    size_t Count() const;
    int Line() const { return _line; }  // 1-based line of the text
    const CSVHeader& Header() const { return *_header; }

    void Set(int slot, CSVCell cell) { _cells[static_cast<size_t>(slot)] = std::move(cell); }

private:
    [[noreturn]] void Fail(std::string_view column, std::string_view problem) const;

    std::shared_ptr<const CSVHeader> _header;
    std::vector<std::optional<CSVCell>> _cells;  // by slot
    int _line;
};

// Reads the game's comma-separated tables. Lines end at "\r\n", "\n\r", "\n" or "\r"; a comma
// splits a line only when an even number of double quotes follows it up to the end of the line
// (a comma outside quotes). Cells lose their leading and trailing double quotes and every
// backslash; "<br>" becomes a line feed and "<c>" a comma. A cell that reads as a 32-bit integer
// is one, else one that reads as a float, else it is text; numbers are read independently of
// the locale. Runs in time linear in the text.
class CSVReader {
public:
    static std::vector<CSVRecord> Read(std::string_view text, std::string source = "text");
    // The text resource at path (no extension); throws TableError when it does not exist.
    static std::vector<CSVRecord> ReadResource(std::string_view path);

    // The cell a field's text becomes (quotes trimmed, escapes replaced, kind chosen).
    static CSVCell ParseCell(std::string_view field);
    // The fields of one line, split at the commas outside quotes.
    static std::vector<std::string_view> SplitLine(std::string_view line);
};
