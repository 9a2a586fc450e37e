// Builds bigger worlds from the shipped tables, for measuring how the game scales: a copy of a
// resources folder whose world 1 is the shipped one repeated side by side, k by k (scale k*k).
// Copies are one cell apart; a bridge of plain land in that gap joins each copy to the next one
// to its right and below, from a walkable tile on one's edge to one on the other's, so helpers'
// routes cross the whole world. Each copy's islands get ids of their own, and so do its tiles and
// keys; a bridge belongs to the island it leaves from. Shops, storages and minigames are one per
// id in a world and their ids name rows of other tables, so the copies have plain land in their
// place.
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
    // A copy's place: its size and the gap before the next one.
    const int width = maxX - minX + 2, height = maxY - minY + 2;
    if (maxX + (side - 1) * width > 99 || maxY + (side - 1) * height > 99 || islands * scale > 99)
        return Fail("the world does not fit the tables' coordinates at this scale");

    // The tiles a helper walks over (plain land, the upgrade and transport spots), by cell.
    const std::vector<std::string> walkable = {"1", "6", "7", "8"};
    std::map<std::pair<int, int>, const std::vector<std::string>*> cells;
    for (const std::vector<std::string>& row : rows) {
        int at = std::stoi(row[xy]);
        cells[{at % 100, at / 100}] = &row;
    }
    auto walkableAt = [&](int x, int y) -> const std::vector<std::string>* {
        auto it = cells.find({x, y});
        bool walks = it != cells.end() && std::find(walkable.begin(), walkable.end(), (*it->second)[type]) != walkable.end();
        return walks ? it->second : nullptr;
    };
    // The shortest run through the gap from a walkable cell of one edge to one of the facing
    // edge: the cells of each edge are listed along it (rows of a right edge, columns of a bottom one).
    struct Bridge {
        int from = -1, to = -1;                        // along the edges
        const std::vector<std::string>* start = nullptr;  // the tile it leaves from
    };
    auto findBridge = [&](bool rightward) {
        Bridge best;
        const int first = rightward ? minY : minX, last = rightward ? maxY : maxX;
        for (int a = first; a <= last; ++a) {
            const auto* leaving = rightward ? walkableAt(maxX, a) : walkableAt(a, maxY);
            if (!leaving) continue;
            for (int b = first; b <= last; ++b)
                if ((rightward ? walkableAt(minX, b) : walkableAt(b, minY)) &&
                    (!best.start || std::abs(a - b) < std::abs(best.from - best.to)))
                    best = {a, b, leaving};
        }
        return best;
    };
    const Bridge across = findBridge(true), down = findBridge(false);
    if (side > 1 && (!across.start || !down.start)) return Fail("world 1 has no walkable edges to join its copies by");

    // A tile id is world, island (two digits) and the tile's number on it (three digits).
    auto copiedId = [&](int tileId, int copy) {
        int number = tileId % 1000, isl = tileId / 1000 % 100, w = tileId / 100000;
        return w * 100000 + (isl + islands * copy) * 1000 + number;
    };

    std::vector<std::string> outTiles = {tiles[0]};
    std::map<int, int> bridgeTiles;  // by island: how many it has
    for (int copy = 0; copy < scale; ++copy) {
        const int dx = (copy % side) * width, dy = (copy / side) * height;
        // The bridges to the next copies: plain land over the gap, free to open.
        auto lay = [&](const Bridge& bridge, bool rightward) {
            const std::vector<std::string>& start = *bridge.start;
            const int isl = std::stoi(start[island]) + islands * copy;
            const int low = std::min(bridge.from, bridge.to), high = std::max(bridge.from, bridge.to);
            for (int along = low; along <= high; ++along) {
                const int x = rightward ? maxX + 1 : along, y = rightward ? along : maxY + 1;
                std::vector<std::string> row(header.size(), "0");
                row[world] = "1";
                row[id] = std::to_string(100000 + isl * 1000 + 900 + bridgeTiles[isl]++);
                row[island] = std::to_string(isl);
                row[xy] = std::to_string((y + dy) * 100 + x + dx);
                row[type] = "1";
                if (int road = Column(header, "road"); road >= 0) row[road] = start[road];
                if (int note = Column(header, "//note"); note >= 0) row[note] = "bridge between copies";
                outTiles.push_back(Join(row));
            }
        };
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
        // After the copy's own tiles: the table's first row stays the spawn.
        if (copy % side + 1 < side) lay(across, true);
        if (copy / side + 1 < side) lay(down, false);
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
                side * width - 1, side * height - 1);
    return 0;
}
