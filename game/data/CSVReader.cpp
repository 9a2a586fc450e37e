/*
 * Parses CSV text into records whose cells are already typed as integer, float or text. Read
 * splits the text into lines, takes the first as the header and maps each file column to a slot;
 * later lines are split into fields, and ParseCell decides the kind of each. The records share one
 * header, which resolves column names and supplies the source name for errors. The getters then
 * check that the stored kind fits what the caller asks for, and throw TableError with the line
 * number if not.
 */
#include "game/data/CSVReader.h"

#include <algorithm>

#include "engine/Format.h"
#include "engine/Resources.h"
#include "game/data/TableError.h"

// Compares names exactly, with case, spaces and quotes as written in the header. Returns -1 when
// the column is unknown.
int CSVHeader::SlotOf(std::string_view name) const {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

CSVRecord::CSVRecord(std::shared_ptr<const CSVHeader> header, int line)
    : _header(std::move(header)), _cells(_header->names.size()), _line(line) {}

const CSVCell* CSVRecord::Find(std::string_view column) const {
    int slot = _header->SlotOf(column);
    // An unknown column and a cell the row did not fill look the same to callers: both give
    // nullptr.
    if (slot < 0 || !_cells[static_cast<size_t>(slot)]) return nullptr;
    return &*_cells[static_cast<size_t>(slot)];
}

size_t CSVRecord::Count() const {
    size_t n = 0;
    for (const auto& c : _cells) n += c.has_value();
    return n;
}

void CSVRecord::Fail(std::string_view column, std::string_view problem) const {
    throw TableError(_header->source + " line " + std::to_string(_line) + ": column '" + std::string(column) +
                     "' " + std::string(problem));
}

namespace {
std::string Describe(const CSVCell& cell) {
    if (auto* i = std::get_if<int32_t>(&cell)) return "the integer " + std::to_string(*i);
    if (auto* f = std::get_if<float>(&cell)) return "the float " + engine::FloatToString(*f);
    return "the text '" + std::get<std::string>(cell) + "'";
}
}  // namespace

int32_t CSVRecord::GetInt(std::string_view column) const {
    const CSVCell* cell = Find(column);
    if (!cell) Fail(column, "is missing");
    // No rounding here: a cell such as 2.5 was stored as a float and fails.
    if (auto* i = std::get_if<int32_t>(cell)) return *i;
    Fail(column, "holds " + Describe(*cell) + " where an integer is expected");
}

float CSVRecord::GetFloat(std::string_view column) const {
    const CSVCell* cell = Find(column);
    if (!cell) Fail(column, "is missing");
    if (auto* f = std::get_if<float>(cell)) return *f;
    // ParseCell stores a whole number such as 3 as an integer even in a column of floats, so
    // integers have to be accepted here.
    if (auto* i = std::get_if<int32_t>(cell)) return static_cast<float>(*i);
    Fail(column, "holds " + Describe(*cell) + " where a number is expected");
}

const std::string& CSVRecord::GetString(std::string_view column) const {
    const CSVCell* cell = Find(column);
    if (!cell) Fail(column, "is missing");
    // The kind comes from the content alone: a cell holding 12, even in quotes, was stored as an
    // integer and fails here.
    if (auto* s = std::get_if<std::string>(cell)) return *s;
    Fail(column, "holds " + Describe(*cell) + " where text is expected");
}

namespace {

// Length of the line break at text[i], 0 when there is none; the two-character breaks are tried
// first, as the alternatives "\r\n|\n\r|\n|\r" are.
size_t BreakAt(std::string_view text, size_t i) {
    char c = text[i];
    if (c != '\r' && c != '\n') return 0;
    if (i + 1 < text.size()) {
        char next = text[i + 1];
        if ((c == '\r' && next == '\n') || (c == '\n' && next == '\r')) return 2;
    }
    return 1;
}

// Quotes do not protect a line break, so a cell that needs one writes <br>. The rest after the
// last break is always passed on, even when empty: "a\n" gives "a" and then "", and an empty text
// gives one empty line.
template <class F>
void ForEachLine(std::string_view text, F&& onLine) {
    size_t start = 0;
    for (size_t i = 0; i < text.size();) {
        size_t len = BreakAt(text, i);
        if (len == 0) {
            ++i;
            continue;
        }
        onLine(text.substr(start, i - start));
        i += len;
        start = i;
    }
    onLine(text.substr(start));
}

}  // namespace

namespace {

// A comma splits when the quotes after it are even in number: count them all once, then count
// down while walking. Lines without quotes split at every comma.
void SplitInto(std::string_view line, std::vector<std::string_view>& fields) {
    // For a,"b,c",d the count starts at 2. The first comma sees 2 and splits, the one inside the
    // quotes sees 1 and does not, and the last sees 0 and splits. The fields keep their quotes,
    // and they are views into the line, valid only as long as its text.
    fields.clear();
    size_t quotesAfter = static_cast<size_t>(std::count(line.begin(), line.end(), '"'));
    size_t start = 0;
    if (quotesAfter == 0) {
        for (size_t comma; (comma = line.find(',', start)) != std::string_view::npos; start = comma + 1)
            fields.push_back(line.substr(start, comma - start));
        fields.push_back(line.substr(start));
        return;
    }
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') {
            --quotesAfter;
        } else if (c == ',' && quotesAfter % 2 == 0) {
            fields.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    fields.push_back(line.substr(start));
}

// Only backslashes and tags starting with '<' are ever rewritten, so a field with neither can skip
// the copying.
bool NeedsReplacing(std::string_view field) {
    for (char c : field)
        if (c == '\\' || c == '<') return true;
    return false;
}

// The common cell: optional '-' and at most nine digits, which always fit; anything else goes
// through the general reader.
std::optional<int32_t> ParseIntCell(std::string_view text) {
    size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    size_t digits = text.size() - i;
    // Nine digits reach at most 999999999, below the 32-bit limit of 2147483647, so the loop
    // cannot overflow. An empty text, a lone '-' and longer numbers go to the general reader.
    if (digits == 0 || digits > 9) return engine::ParseInt(text);
    int32_t value = 0;
    for (; i < text.size(); ++i) {
        // A character below '0' wraps to a huge unsigned value, so the single test d > 9 rejects
        // both sides of the digit range.
        unsigned d = static_cast<unsigned char>(text[i]) - '0';
        if (d > 9) return engine::ParseInt(text);
        value = value * 10 + static_cast<int32_t>(d);
    }
    return text[0] == '-' ? -value : value;
}

}  // namespace

std::vector<std::string_view> CSVReader::SplitLine(std::string_view line) {
    std::vector<std::string_view> fields;
    SplitInto(line, fields);
    return fields;
}

CSVCell CSVReader::ParseCell(std::string_view field) {
    // Strips every quote at both ends and leaves inner ones alone; a field made only of quotes
    // becomes empty.
    size_t first = field.find_first_not_of('"');
    if (first == std::string_view::npos) field = {};
    else field = field.substr(first, field.find_last_not_of('"') - first + 1);

    if (!NeedsReplacing(field)) {
        // Nothing to replace: the kind is read from the field itself, and only text is copied.
        if (auto i = ParseIntCell(field)) return *i;
        // The integer is tried first, since a whole number would otherwise be stored as a float
        // and GetInt would refuse it.
        if (auto f = engine::ParseFloat(field)) return *f;
        return std::string(field);
    }
    // Backslashes go first, so they cannot hide an escape: "<b\\r>" is a line break.
    std::string plain;
    plain.reserve(field.size());
    for (char c : field)
        if (c != '\\') plain += c;
    std::string text;
    text.reserve(plain.size());
    // Tags are replaced after the line was split, so the comma from <c> is plain content: a<c>b
    // becomes the single cell "a,b".
    for (size_t i = 0; i < plain.size();) {
        if (plain.compare(i, 4, "<br>") == 0) {
            text += '\n';
            i += 4;
        } else if (plain.compare(i, 3, "<c>") == 0) {
            text += ',';
            i += 3;
        } else {
            text += plain[i++];
        }
    }
    if (auto i = ParseIntCell(text)) return *i;
    if (auto f = engine::ParseFloat(text)) return *f;
    return text;
}

std::vector<CSVRecord> CSVReader::Read(std::string_view text, std::string source) {
    std::vector<CSVRecord> records;
    // Only an estimate to save reallocations; blank lines and the header make it larger than
    // needed.
    records.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    std::shared_ptr<CSVHeader> header;
    std::vector<std::string_view> fields;
    int line = 0;
    ForEachLine(text, [&](std::string_view content) {
        ++line;
        if (line == 1) {
            header = std::make_shared<CSVHeader>();
            header->source = std::move(source);
            for (std::string_view name : SplitLine(content)) {
                // Columns whose name starts with "//" are comments: -1 keeps their position in the
                // row but stores nothing. The header id,//note,name maps to 0, -1, 1, so the row
                // 7,x,Oak stores 7 in slot 0 and "Oak" in slot 1.
                if (name.substr(0, 2) == "//") {
                    header->slotOfColumn.push_back(-1);
                    continue;
                }
                int slot = header->SlotOf(name);
                // A repeated name reuses the first slot, and the cell further right is set last.
                if (slot < 0) {
                    slot = static_cast<int>(header->names.size());
                    header->names.emplace_back(name);
                }
                header->slotOfColumn.push_back(slot);
            }
            return;
        }
        // Blank lines make no record but were already counted, so line numbers in errors match the
        // file.
        if (content.empty()) return;
        SplitInto(content, fields);
        CSVRecord record(header, line);
        // A short row leaves its last columns unset, which the getters report as missing; fields
        // beyond the header are dropped.
        size_t n = std::min(fields.size(), header->slotOfColumn.size());
        for (size_t j = 0; j < n; ++j) {
            int slot = header->slotOfColumn[j];
            if (slot >= 0) record.Set(slot, ParseCell(fields[j]));
        }
        records.push_back(std::move(record));
    });
    return records;
}

std::vector<CSVRecord> CSVReader::ReadResource(std::string_view path) {
    std::optional<std::string> text = engine::Resources::Current().LoadText(path);
    if (!text) throw TableError("Text resource '" + std::string(path) + "' does not exist");
    // The views used while parsing point into the local text; the records own their cells, so they
    // stay valid after it is gone.
    return Read(*text, std::string(path));
}
