/*
 * Checks the world's grid and what stands on it: conversion between cells and positions, neighbour
 * lookup, decorations that wait for their cell to open, and land pieces that give way to emerged
 * panels. All tests but the geometry one share a path: Tables sets the tile rows and the ids open
 * at the start, MakeWorld builds the world, Generate creates the tiles, and then the test pays a
 * slot, reports an emerged panel or adds a decoration. Two fixtures extend WorldTest with their
 * own scene objects and lookups.
 */
#include <gtest/gtest.h>

#include "game/world/DecorationController.h"
#include "tests/game/world/WorldFixture.h"

using namespace worldtest;

namespace {

// World with no tiles, just for its geometry.
World MakeGrid(Vector2Int origin) {
    World world;
    world.origin = origin;
    return world;
}

// Keeps the order of the input, so comparing the result also checks the order of the lookup. Each
// pointer is dereferenced, so the list must hold no null.
std::vector<int> Ids(const std::vector<IslandTile*>& tiles) {
    std::vector<int> out;
    for (const IslandTile* t : tiles) out.push_back(t->id);
    return out;
}

}  // namespace

TEST_F(WorldTest, PositionsAndCoordinatesFollowTheGrid) {
    struct Case {
        Vector2Int origin;
        Vector2Int coords;
        engine::Vec3 position;
    };
    // A cell is 4 units wide and z runs against y. With origin (11,12), cell (7,17) gives x = (7 -
    // 11) * 4 = -16 and z = -(17 - 12) * 4 = -20.
    const Case toPosition[] = {
        {{0, 0}, {0, 0}, {0, 0, 0}},
        {{0, 0}, {1, 2}, {4, 0, -8}},
        {{11, 12}, {11, 12}, {0, 0, 0}},
        {{11, 12}, {7, 17}, {-16, 0, -20}},
    };
    for (const Case& c : toPosition) {
        World grid = MakeGrid(c.origin);
        EXPECT_EQ(grid.GetPosition(c.coords), c.position) << c.coords.x << "," << c.coords.y;
        EXPECT_EQ(grid.GetCoords(c.position), c.coords) << c.coords.x << "," << c.coords.y;
    }
    // Halves go to the even neighbour: 0.5 → 0, 1.5 → 2.
    const Case toCoords[] = {
        {{0, 0}, {0, 2}, {2, 0, -6}},
        {{0, 0}, {2, -2}, {6, 0, 6}},
        {{0, 0}, {1, 0}, {5.9f, 3, 1.9f}},
        {{11, 12}, {12, 13}, {5.9f, 0, -5.9f}},
    };
    // Only x and z count, so the height 3 changes nothing. With origin (11,12), x 5.9 is 1.475
    // cells and rounds to 1, giving 12; z -5.9 gives 1 the other way round, so y is 13.
    for (const Case& c : toCoords)
        EXPECT_EQ(MakeGrid(c.origin).GetCoords(c.position), c.coords) << c.position.x << "," << c.position.z;
}

TEST_F(WorldTest, AdjacentTilesComeInColumnOrderAndIncludeTheCellItself) {
    // A plus around (5,5) with one diagonal (6,6); (4,5) missing.
    Tables(Row(1, 5, 5, TileType::NonType) + Row(2, 5, 4, TileType::NonType) + Row(3, 5, 6, TileType::NonType) +
               Row(4, 6, 5, TileType::NonType) + Row(5, 6, 6, TileType::NonType) + Row(6, 4, 4, TileType::NonType),
           "", "1 0");
    MakeWorld();
    Generate();
    // Columns go from x-1 to x+1, each from y-1 to y+1. Column 4 has nothing at (4,5), column 5
    // gives tiles 2, 1, 3 and column 6 gives 4. With diagonals, (4,4) puts 6 in front and (6,6)
    // puts 5 at the end.
    EXPECT_EQ(Ids(world->GetAdjacentTiles({5, 5}, false)), (std::vector<int>{2, 1, 3, 4}));
    EXPECT_EQ(Ids(world->GetAdjacentTiles({5, 5}, true)), (std::vector<int>{6, 2, 1, 3, 4, 5}));
    EXPECT_EQ(Ids(world->GetAdjacentTiles({4, 5}, false)), (std::vector<int>{6, 1})) << "an empty cell's neighbours";
    EXPECT_EQ(world->GetIslandTile(Vector2Int{30, 30}), nullptr);
    EXPECT_EQ(world->GetIslandTile(999), nullptr);
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Error, "There is no tile with id 999"));
}

class DecorationTest : public WorldTest {
protected:
    // A decoration off the centre of cell (x, y), with the shown object as first child.
    engine::SceneObject& Decoration(const char* name, engine::Vec3 position) {
        engine::Scenes& scenes = engine.GetScenes();
        engine::SceneObject& root = scenes.Create(name);
        root.GetTransform().SetPosition(position);
        scenes.Create("Shown", &root);
        scenes.Create("Second", &root);
        // Added last, because the controller acts as soon as it is added: the position that
        // decides its cell and the child it hides must be there already.
        root.AddComponent<DecorationController>();
        return root;
    }
    // Reads the child's own active flag. Child 0 is the object created first, so the order of
    // creation in Decoration matters.
    static bool Shown(engine::SceneObject& decoration) {
        return decoration.GetTransform().GetChild(0).Owner().ActiveSelf();
    }
};

TEST_F(DecorationTest, ShowsWhenItsCellOpens) {
    Tables(Row(1, 0, 0, TileType::NonType) + Row(2, 1, 0, TileType::NonType) + Row(3, 2, 0, TileType::NonType), "",
           "1 0");
    MakeWorld();
    engine::SceneObject& onStart = Decoration("on start tile", {1.2f, 0, -1.4f});
    // x 2.6 is 0.65 cells and rounds to 1, while z 1.2 rounds to 0, so this stands on cell (1,0).
    // The next one, at x 5, is 1.25 cells and lands on the same cell, which is what logs the
    // error.
    engine::SceneObject& onLocked = Decoration("on locked tile", {4 - 1.4f, 0, 1.2f});
    engine::SceneObject& twice = Decoration("second on one cell", {4 + 1.0f, 0, 0});
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Error, "Two decorations on cell (1,0)"));
    EXPECT_FALSE(Shown(onStart));
    Generate();
    EXPECT_TRUE(Shown(onStart));
    EXPECT_FALSE(Shown(onLocked));
    EXPECT_TRUE(onLocked.GetTransform().GetChild(1).Owner().ActiveSelf()) << "only the first child hides";
    // Paying slot 2 opens tile 2 at (1,0). That shows the decoration registered first for the
    // cell; the second one stays hidden even though it stands on the same open land.
    Totals().AddCoin(10);
    Slot(2).PayCoin(10);
    EXPECT_TRUE(Shown(onLocked));
    EXPECT_FALSE(Shown(twice)) << "left out";
    engine::SceneObject& late = Decoration("placed after generation", {0, 0, 0.5f});
    (void)late;
    EXPECT_FALSE(Shown(late)) << "its cell already has one";
    engine::SceneObject& lateOpen = Decoration("late on open cell", {8, 0, 1});
    EXPECT_FALSE(Shown(lateOpen)) << "tile 3 is locked";
}

TEST_F(DecorationTest, PlacedLateOnAnOpenCellShowsAtOnce) {
    Tables(Row(1, 0, 0, TileType::NonType) + Row(2, 1, 0, TileType::NonType), "", "1 2");
    MakeWorld();
    Generate();
    // Tile 2 at (1,0) is open from the start, so no later opening will come to show this
    // decoration. It has to be shown while it is being added.
    EXPECT_TRUE(Shown(Decoration("late", {4, 0, 1})));
}

// Panel 1 at (5,5), open; around it: (4,5) open, (6,5) locked, panel 3 at (5,6) locked (same
// group), panel 5 at (6,6) locked (diagonal, another group); (7,5) open, two cells away.
class LandClearingTest : public WorldTest {
protected:
    void SetUp() override {
        Tables(Row(1, 5, 5, TileType::PopIt, 1) + Row(2, 6, 5, TileType::NonType) + Row(3, 5, 6, TileType::PopIt, 1) +
                   Row(4, 7, 5, TileType::NonType) + Row(5, 6, 6, TileType::PopIt, 2) + Row(6, 4, 5, TileType::NonType),
               "", "1 4 6");
        // The origin is panel 1's own cell, so tile 1 lies at the world's zero point.
        MakeWorld({5, 5});
        generator->popItTemplates = {MakePanelTemplate("Panel 1", 1, 1), MakePanelTemplate("Panel 2", 2, 2)};
        Generate();
        Totals().AddCoin(100);
    }
    // Passing true also finds panels on inactive objects, needed for locked tiles. The result is
    // dereferenced unchecked, so ask only for tiles with a panel: 1, 3 or 5.
    FakePanel& Panel(int id) { return *Tile(id).Owner().GetComponentInChildren<FakePanel>(true); }
    // Lists the hidden direct children of the land in child order, so expected names must follow
    // that order too.
    static std::vector<std::string> Hidden(IslandTile& tile) {
        std::vector<std::string> out;
        for (engine::Transform* piece : tile.LandTransform()->Children())
            if (!piece->Owner().ActiveSelf()) out.push_back(piece->Owner().name);
        return out;
    }
};

TEST_F(LandClearingTest, AnEmergedPanelHidesTheLandPiecesUnderItsFootprint) {
    world->OnPopItEmerged(Tile(1), Panel(1));
    EXPECT_EQ(Hidden(Tile(1)), (std::vector<std::string>{"Q SW", "Q NW", "Q NE", "Q SE"}))
        << "its own quarters; its rims stick out of the square";
    EXPECT_EQ(Hidden(Tile(6)), (std::vector<std::string>{"Rim E"})) << "the rim 2.3 into the panel's cell";
    EXPECT_EQ(Hidden(Tile(4)), (std::vector<std::string>{})) << "two cells away";
    EXPECT_EQ(Hidden(Tile(2)), (std::vector<std::string>{})) << "locked land is left alone";
    EXPECT_TRUE(Panel(1).adjacent.empty()) << "no emerged panel around it yet";
}

TEST_F(LandClearingTest, EmergedPanelsAroundEachOtherAreLinkedBothWays) {
    // Tiles 3 and 5 start locked and must be paid for before their panels are reported as emerged.
    Slot(3).PayCoin(10);
    Slot(5).PayCoin(10);
    world->OnPopItEmerged(Tile(1), Panel(1));
    world->OnPopItEmerged(Tile(3), Panel(3));
    world->OnPopItEmerged(Tile(5), Panel(5));
    // Nothing had emerged around panel 1 when it was reported, so its links come from the later
    // calls for 3 and 5. The link between 1 and 5 also crosses from group 1 to group 2.
    EXPECT_EQ(Panel(1).adjacent, (std::vector<IPopItPanel*>{&Panel(3), &Panel(5)}));
    EXPECT_EQ(Panel(3).adjacent, (std::vector<IPopItPanel*>{&Panel(1), &Panel(5)}));
    EXPECT_EQ(Panel(5).adjacent, (std::vector<IPopItPanel*>{&Panel(1), &Panel(3)})) << "diagonals link too";
}

TEST_F(LandClearingTest, LandThatAppearsNextToAPanelClearsWhenItsAnimationEnds) {
    world->OnPopItEmerged(Tile(1), Panel(1));
    // The panel emerged while tile 2 was still locked, so that call left its land alone. The
    // clearing has to be made up for once the tile has appeared, here within 0.5 seconds.
    Slot(2).PayCoin(10);
    EXPECT_EQ(Hidden(Tile(2)), (std::vector<std::string>{})) << "still appearing";
    engine.AdvanceSeconds(0.5);
    EXPECT_EQ(Hidden(Tile(2)), (std::vector<std::string>{"Rim W"}));
}

TEST_F(WorldTest, RegisteringAPanelActivatesItInItsGroup) {
    Tables(Row(1, 5, 5, TileType::PopIt, 1), "", "1 0");
    MakeWorld();
    // The row's last value, 1, picks the template, and the template's last value, 10, is the group
    // that the panel registers in.
    generator->popItTemplates = {MakePanelTemplate("Panel 1", 1, 10)};
    Generate();
    auto& panel = *Tile(1).Owner().GetComponentInChildren<FakePanel>();
    world->RegisterPopItToGroup(panel);
    auto* group = dynamic_cast<FakeGroup*>(world->GetPopItGroup(10));
    // The cast gives null for a missing group as well as for another type, so the test stops here
    // before using it.
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->activated, (std::vector<IPopItPanel*>{&panel}));
    EXPECT_EQ(world->GetPopItGroup(11), nullptr);
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Error, "There is no pop-it group 11"));
}
