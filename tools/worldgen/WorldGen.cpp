// Builds bigger worlds from the shipped tables, for measuring how the game scales: a copy of a
// resources folder whose world 1 is the shipped one repeated side by side, k by k (scale k*k).
// Copies touch, so the whole world stays one walkable land; each copy's islands get ids of their
// own, and so do its tiles and keys. Shops, storages and minigames are one per id in a world and
// their ids name rows of other tables, so the copies have plain land in their place.
//
//   popit_worldgen RESOURCES OUT SCALE     (SCALE: 4, 9, 16, ...)
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, ',')) out.push_back(field);
    if (!line.empty() && line.back() == ',') out.emplace_back();
    return out;
}

std::string Join(const std::vector<std::string>& fields) {
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) out += (i ? "," : "") + fields[i];
    return out;
}

bool ReadLines(const fs::path& file, std::vector<std::string>& lines) {
    std::ifstream in(file);
    if (!in) return false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return !lines.empty();
}

bool WriteLines(const fs::path& file, const std::vector<std::string>& lines) {
    fs::path temp = file;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        for (const std::string& line : lines) out << line << '\n';
        if (!out.flush()) return false;
    }
    std::error_code ec;
    fs::rename(temp, file, ec);
    return !ec;
}

int Column(const std::vector<std::string>& header, const char* name) {
    auto it = std::find(header.begin(), header.end(), name);
    return it == header.end() ? -1 : static_cast<int>(it - header.begin());
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "popit_worldgen: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return Fail("usage: popit_worldgen RESOURCES OUT SCALE");
    const fs::path source = argv[1], out = argv[2];
    const int scale = std::atoi(argv[3]);
    const int side = static_cast<int>(std::lround(std::sqrt(std::max(scale, 1))));
    if (scale < 1 || side * side != scale || side > 9) return Fail("SCALE must be a square from 1 to 81");

    std::vector<std::string> tiles, keys;
    if (!ReadLines(source / "TileData" / "tile_data.csv", tiles)) return Fail("no tile table in " + source.string());
    if (!ReadLines(source / "TileData" / "tile_key.csv", keys)) return Fail("no key table in " + source.string());
    const std::vector<std::string> header = Split(tiles[0]);
    const int world = Column(header, "world_id"), id = Column(header, "tile_id"), island = Column(header, "island_id"),
              xy = Column(header, "tile_xy"), type = Column(header, "tile_type"),
              value = Column(header, "tile_type_value");
    if (world < 0 || id < 0 || island < 0 || xy < 0 || type < 0 || value < 0)
        return Fail("the tile table lacks a column it needs");
    const std::vector<std::string> placedObjects = {"3", "4", "5"};  // shop, storage, minigame

    // World 1's extent and islands.
    int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN, islands = 0;
    std::vector<std::vector<std::string>> rows;
    for (size_t i = 1; i < tiles.size(); ++i) {
        std::vector<std::string> row = Split(tiles[i]);
        if (static_cast<int>(row.size()) <= xy || std::stoi(row[world]) != 1) continue;
        int at = std::stoi(row[xy]);
        minX = std::min(minX, at % 100), maxX = std::max(maxX, at % 100);
        minY = std::min(minY, at / 100), maxY = std::max(maxY, at / 100);
        islands = std::max(islands, std::stoi(row[island]));
        rows.push_back(std::move(row));
    }
    if (rows.empty()) return Fail("the tile table has no world 1");
    const int width = maxX - minX + 1, height = maxY - minY + 1;
    if (maxX + (side - 1) * width > 99 || maxY + (side - 1) * height > 99 || islands * scale > 99)
        return Fail("the world does not fit the tables' coordinates at this scale");

    // A tile id is world, island (two digits) and the tile's number on it (three digits).
    auto copiedId = [&](int tileId, int copy) {
        int number = tileId % 1000, isl = tileId / 1000 % 100, w = tileId / 100000;
        return w * 100000 + (isl + islands * copy) * 1000 + number;
    };

    std::vector<std::string> outTiles = {tiles[0]};
    for (int copy = 0; copy < scale; ++copy) {
        const int dx = (copy % side) * width, dy = (copy / side) * height;
        for (std::vector<std::string> row : rows) {
            int at = std::stoi(row[xy]);
            row[id] = std::to_string(copiedId(std::stoi(row[id]), copy));
            row[island] = std::to_string(std::stoi(row[island]) + islands * copy);
            row[xy] = std::to_string((at / 100 + dy) * 100 + at % 100 + dx);
            if (copy > 0 && std::find(placedObjects.begin(), placedObjects.end(), row[type]) != placedObjects.end()) {
                row[type] = "1";
                row[value] = "0";
            }
            outTiles.push_back(Join(row));
        }
    }
    std::vector<std::string> outKeys = {keys[0]};
    for (int copy = 0; copy < scale; ++copy)
        for (size_t i = 1; i < keys.size(); ++i) {
            std::vector<std::string> key = Split(keys[i]);
            if (key.size() < 2) continue;
            outKeys.push_back(std::to_string(copiedId(std::stoi(key[0]), copy)) + "," +
                              std::to_string(copiedId(std::stoi(key[1]), copy)));
        }

    std::error_code ec;
    fs::remove_all(out, ec);
    fs::create_directories(out.parent_path().empty() ? fs::path(".") : out.parent_path(), ec);
    fs::copy(source, out, fs::copy_options::recursive, ec);
    if (ec) return Fail("cannot copy " + source.string() + " to " + out.string() + ": " + ec.message());
    if (!WriteLines(out / "TileData" / "tile_data.csv", outTiles) || !WriteLines(out / "TileData" / "tile_key.csv", outKeys))
        return Fail("cannot write the tables in " + out.string());
    std::printf("%s: world 1 at %dx (%zu tiles, %d by %d cells)\n", out.c_str(), scale, outTiles.size() - 1,
                side * width, side * height);
    return 0;
}
