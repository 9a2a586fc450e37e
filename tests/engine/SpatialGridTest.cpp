/*
 * Compares SpatialGrid's answers with a brute-force test of the same boxes. Boxes makes random
 * rectangles, Grid loads them under consecutive ids, and Touch decides the expected result for
 * pairs within one grid, pairs between two grids and area queries. Results are collected in
 * multisets, so order does not matter but a pair or id reported twice fails.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "engine/Random.h"
#include "engine/SpatialGrid.h"

using namespace engine;

namespace {
struct Box {
    float minX, minZ, maxX, maxZ;
};

// The comparisons include equality, so a shared edge counts: a box ending at x = 1 touches one
// starting at x = 1 if their z ranges meet.
bool Touch(const Box& a, const Box& b) {
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minZ <= b.maxZ && b.minZ <= a.maxZ;
}

// Mostly small boxes, a few spanning many cells, some exactly touching.
std::vector<Box> Boxes(Random& random, int count) {
    std::vector<Box> boxes;
    // Index 0 meets all three modulo conditions, so even a count of 1 gives a large box plus a
    // neighbour on its edge. The result can therefore hold more than count boxes.
    for (int i = 0; i < count; ++i) {
        float x = random.Range(-60.0f, 60.0f), z = random.Range(-60.0f, 60.0f);
        float w = i % 17 == 0 ? random.Range(20.0f, 80.0f) : random.Range(0.1f, 3.0f);
        float h = i % 13 == 0 ? random.Range(20.0f, 80.0f) : random.Range(0.1f, 3.0f);
        boxes.push_back({x, z, x + w, z + h});
        if (i % 11 == 0) boxes.push_back({x + w, z, x + w + 1, z + 1});  // shares an edge
    }
    return boxes;
}

// Box i gets the id firstId + i, which the expected pairs rely on. Build comes after the last Add
// and before any query.
SpatialGrid Grid(const std::vector<Box>& boxes, uint32_t firstId) {
    SpatialGrid grid;
    for (uint32_t i = 0; i < boxes.size(); ++i)
        grid.Add(firstId + i, boxes[i].minX, boxes[i].minZ, boxes[i].maxX, boxes[i].maxZ);
    grid.Build();
    return grid;
}
}  // namespace

// Grids of a few items test them all, bigger ones sort them into cells; both must report exactly
// the touching pairs, each once, as testing every pair would.
TEST(SpatialGrid, ReportsExactlyTheTouchingPairsOnceAtEverySize) {
    Random random(7);
    for (int count : {1, 5, 30, 33, 400}) {
        for (int otherCount : {3, 40, 300}) {
            std::vector<Box> here = Boxes(random, count), there = Boxes(random, otherCount);
            // Ids from 100000 up cannot collide with those of the first grid, so a pair with its
            // sides swapped would be noticed.
            SpatialGrid a = Grid(here, 0), b = Grid(there, 100000);

            std::multiset<std::pair<uint32_t, uint32_t>> pairs, expected;
            // The grid may report the two ids in either order; minmax puts the smaller first, as
            // in the expected pairs.
            a.ForEachPair([&](uint32_t i, uint32_t j) { pairs.insert(std::minmax(i, j)); });
            for (uint32_t i = 0; i < here.size(); ++i)
                for (uint32_t j = i + 1; j < here.size(); ++j)
                    if (Touch(here[i], here[j])) expected.insert({i, j});
            EXPECT_EQ(pairs, expected) << count << " items among themselves";

            pairs.clear();
            expected.clear();
            a.ForEachPairWith(b, [&](uint32_t i, uint32_t j) { pairs.insert({i, j}); });
            for (uint32_t i = 0; i < here.size(); ++i)
                for (uint32_t j = 0; j < there.size(); ++j)
                    if (Touch(here[i], there[j])) expected.insert({i, 100000 + j});
            EXPECT_EQ(pairs, expected) << count << " items against " << otherCount;

            // A small area in the middle, a single point, and an area that encloses all boxes,
            // which reach at most 141.
            for (const Box& q : {Box{-5, -5, 5, 5}, Box{0, 0, 0, 0}, Box{-1000, -1000, 1000, 1000}}) {
                std::vector<uint32_t> found;
                b.Query(q.minX, q.minZ, q.maxX, q.maxZ, found);
                std::multiset<uint32_t> got(found.begin(), found.end()), want;
                for (uint32_t j = 0; j < there.size(); ++j)
                    if (Touch(there[j], q)) want.insert(100000 + j);
                EXPECT_EQ(got, want) << "query in " << otherCount << " items";
            }
        }
    }
}
