/*
 * Checks the routes of WorldPathFinder on small maps, one table row per map. For each case the
 * cells become tile rows and a list of open ids, a fresh world is generated from them, and the
 * path found is compared with the expected cells turned into positions. A case without a route
 * expects no path at all.
 */
#include <gtest/gtest.h>

#include <optional>

#include "tests/game/world/WorldFixture.h"

using namespace worldtest;

namespace {

// A cell given only by x and y is open, plain land that can be walked on.
struct Cell {
    int x, y;
    TileType type = TileType::NonType;
    bool open = true;
};

struct Case {
    const char* name;
    std::vector<Cell> cells;
    Vector2Int start, target;
    std::optional<std::vector<Vector2Int>> route;  // cells of the result, start included
    engine::Vec3 startOffset{};
};

}  // namespace

TEST_F(WorldTest, PathsAreBreadthFirstInNeighbourOrderAndStopBeforeTheTarget) {
    using T = TileType;
    // Builds a 3 x 3 block row by row, so ids follow rows while neighbours are visited by columns.
    // From (2,2) to (1,1), id order would go through (2,1), tile 2; the expected route uses (1,2),
    // tile 4.
    auto square = [](std::vector<Cell> extra = {}) {
        std::vector<Cell> cells;
        for (int y = 1; y <= 3; ++y)
            for (int x = 1; x <= 3; ++x) cells.push_back({x, y});
        cells.insert(cells.end(), extra.begin(), extra.end());
        return cells;
    };
    const std::vector<Case> cases = {
        {"start and target on one tile", {{1, 1}, {2, 1}}, {1, 1}, {1, 1}, {{{1, 1}}}},
        {"target next to the start", {{1, 1}, {2, 1}}, {1, 1}, {2, 1}, {{{1, 1}}}},
        {"x-1 before y-1", square(), {2, 2}, {1, 1}, {{{2, 2}, {1, 2}}}},
        {"y-1 before x+1", square(), {2, 2}, {3, 1}, {{{2, 2}, {2, 1}}}},
        {"y+1 before x+1", square(), {2, 2}, {3, 3}, {{{2, 2}, {2, 3}}}},
        {"y-1 before y+1: round a building, both ways as long",
         {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2, T::CharacterUpgrade}, {3, 2}, {1, 3}, {2, 3}, {3, 3}},
         {1, 2},
         {3, 2},
         {{{1, 2}, {1, 1}, {2, 1}, {3, 1}}}},
        {"a building as target ends next to it",
         {{1, 1}, {2, 1}, {3, 1}, {4, 1, T::CharacterUpgrade}},
         {1, 1},
         {4, 1},
         {{{1, 1}, {2, 1}, {3, 1}}}},
        {"helpers cross workbench, teleport and airport",
         {{1, 1}, {2, 1, T::Teleport}, {3, 1, T::Airport}, {4, 1, T::MinigameUpgrade}, {5, 1}},
         {1, 1},
         {5, 1},
         {{{1, 1}, {2, 1}, {3, 1}, {4, 1}}}},
        {"a building in the way", {{1, 1}, {2, 1, T::CharacterUpgrade}, {3, 1}}, {1, 1}, {3, 1}, std::nullopt},
        {"locked land in the way", {{1, 1}, {2, 1, T::NonType, false}, {3, 1}}, {1, 1}, {3, 1}, std::nullopt},
        {"water as target", {{1, 1}, {2, 1, T::Water}}, {1, 1}, {2, 1}, std::nullopt},
        {"starting on a building", {{1, 1, T::CharacterUpgrade}, {2, 1}, {3, 1}}, {1, 1}, {3, 1}, {{{1, 1}, {2, 1}}}},
        {"the start keeps its exact position",
         {{1, 1}, {2, 1}, {3, 1}},
         {1, 1},
         {3, 1},
         {{{1, 1}, {2, 1}}},
         {1.3f, 0, -0.7f}},
    };
    for (const Case& c : cases) {
        Reset();
        std::string rows;
        std::string open;
        // Ids start at 1 in the order of the cells, so the closing 0 in the open list matches no
        // tile.
        int id = 0;
        for (const Cell& cell : c.cells) {
            rows += Row(++id, cell.x, cell.y, cell.type);
            if (cell.open) open += std::to_string(id) + " ";
        }
        open += "0";
        Tables(rows, "", open);
        MakeWorld();
        Generate();
        WorldPathFinder& finder = *world->Owner().GetComponent<WorldPathFinder>();
        engine::Vec3 from = world->GetPosition(c.start) + c.startOffset;
        // The target is 0.4 units off its centre, a tenth of a cell, and must still round to the
        // same cell.
        auto path = finder.CalculatePath(from, world->GetPosition(c.target) + engine::Vec3{0.4f, 0, 0.4f});
        // Leaves the test when the two disagree, so the route below is read only when it exists.
        ASSERT_EQ(path.has_value(), c.route.has_value()) << c.name;
        if (path) {
            std::vector<engine::Vec3> expected;
            for (Vector2Int cell : *c.route) expected.push_back(world->GetPosition(cell));
            // The first point is the exact start, not the centre of its cell; the later points are
            // centres.
            expected.front() = from;
            EXPECT_EQ(*path, expected) << c.name;
        }
        // Clears this case's world away before the next one sets its own tables.
        engine.GetScenes().Destroy(world->Owner());
        engine.Step();
    }
}
