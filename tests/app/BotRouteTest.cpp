#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/BotRoute.h"

namespace {

// A map drawn as text: '.' walkable land, '#' locked or missing, 'S' the start, 'G' a goal cell
// that is never walkable itself (a locked tile on sale). Row 0 is the top, grid y grows downwards.
struct Map {
    std::set<std::pair<int, int>> land;
    Vector2Int start, goal;
    explicit Map(const std::vector<std::string>& rows) {
        for (int y = 0; y < static_cast<int>(rows.size()); ++y)
            for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
                char c = rows[y][x];
                if (c == '.' || c == 'S') land.insert({x, y});
                if (c == 'S') start = {x, y};
                if (c == 'G') goal = {x, y};
            }
    }
    BotRoute::Walkable Walkable() const {
        return [this](Vector2Int c) { return land.count({c.x, c.y}) > 0; };
    }
};

TEST(BotRoute, FindsShortestRoutesToCellsItMayOnlyStandNextTo) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int distance;  // -1: out of reach
    };
    const Case cases[] = {
        {"next to the start", {"SG"}, 1},
        {"around a wall", {"S#G", "...", "..."}, 4},
        {"through a one-cell gap", {"S..#", "##.G", "#..."}, 4},
        {"behind locked land", {"S#G"}, -1},
        {"diagonal only", {"S#", "#G"}, -1},
    };
    for (const Case& c : cases) {
        Map map(c.rows);
        BotRoute route;
        route.Search(map.start, map.Walkable());
        EXPECT_EQ(route.DistanceTo(map.goal), c.distance) << c.what;
        auto path = route.PathTo(map.goal);
        ASSERT_EQ(path.has_value(), c.distance >= 0) << c.what;
        if (!path) continue;
        // Every step is one edge, over walkable cells, ending on the goal.
        ASSERT_EQ(static_cast<int>(path->size()), c.distance) << c.what;
        Vector2Int at = map.start;
        for (size_t i = 0; i < path->size(); ++i) {
            Vector2Int next = (*path)[i];
            EXPECT_EQ(std::abs(next.x - at.x) + std::abs(next.y - at.y), 1) << c.what << " step " << i;
            if (i + 1 < path->size()) {
                EXPECT_TRUE(map.land.count({next.x, next.y})) << c.what << " step " << i;
            }
            at = next;
        }
        EXPECT_EQ(at, map.goal) << c.what;
    }
}

TEST(BotRoute, StartIsReachedWithNoSteps) {
    Map map({"S.."});
    BotRoute route;
    route.Search(map.start, map.Walkable());
    EXPECT_EQ(route.DistanceTo(map.start), 0);
    EXPECT_TRUE(route.PathTo(map.start)->empty());
}

TEST(BotRoute, SearchStaysBoundedOnEndlessLand) {
    BotRoute route;
    route.Search({0, 0}, [](Vector2Int) { return true; }, 100);
    EXPECT_EQ(route.DistanceTo({1000, 0}), -1);
    EXPECT_GE(route.DistanceTo({2, 0}), 2);
}

}  // namespace
