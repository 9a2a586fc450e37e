/*
 * Tests a bubble's way from untouched (progress 0) to popped (progress 1), the panel that flips
 * once it is cleared and left, and the group that joins panels into one walk. LoneBubble isolates
 * the progress arithmetic, LonePanel gives a panel without a world, and PanelWorld generates
 * panels on tiles so that neighbours get linked and grouped. Tests press bubbles by walking a
 * character over them, or set the progress and call UpdateProgress, as PopAll does. A pop pays the
 * character that caused it and counts towards the panel's flip, which linked panels make together.
 */
#include <gtest/gtest.h>

#include "tests/game/play/PlayFixture.h"

using namespace playtest;
using engine::Vec3;

namespace {

// One bubble in the open, and a character (no body) whose pop tool is 0.7 ahead, facing +z.
struct LoneBubble {
    PopItController* bubble;
    engine::SceneObject* character;
    engine::Transform* tool;
};

// The holder stays at the origin, so bubbleAt is a world position too. The tool has no collider
// here, so it cannot press the bubble; progress changes through the test or through the bubble's
// own spring.
LoneBubble MakeLoneBubble(engine::Scenes& scenes, Vec3 bubbleAt) {
    engine::SceneObject& holder = scenes.Create("Holder");
    PopItController& bubble = MakeBubble(holder, "0PopIt", bubbleAt);
    engine::SceneObject& character = scenes.Create("Character");
    engine::SceneObject& tool = scenes.Create("PopTool", &character);
    tool.GetTransform().SetLocalPosition({0, 0.1f, 0.7f});
    return {&bubble, &character, &tool.GetTransform()};
}

// Takes the regular route, progress 1 and then an update, so the panel hears about each pop. A
// bubble that is already popped is not reported twice. If this clears the last panel that a flip
// was waiting for, the flip starts inside this call.
void PopAll(PopItPanelController& panel) {
    for (PopItController* bubble : panel.PopIts()) {
        bubble->curProgress = 1;
        bubble->UpdateProgress({});
    }
}

}  // namespace

class PopItTest : public PlayTest {
protected:
    // Origin (0, 0): cell (x, y) lies at (4x, 0, -4y). A road at (0, 0), then the given rows.
    void PanelWorld(const std::string& rows, const std::string& startTiles, std::vector<std::string> bubbles = Ids(16, "0PopIt")) {
        // The road takes id 1, so the rows a test adds begin at id 2.
        Tables(Row(1, 0, 0, TileType::NonType) + rows, startTiles);
        MakeWorld();
        // Has to stand between MakeWorld, which creates the generator, and Generate, which uses
        // the templates. The tile rows name 10201 as well, and that number serves as both panel id
        // and group id.
        generator->popItTemplates = {MakePanelTemplate("Panel", 10201, 10201, bubbles)};
        Generate();
    }

    // A panel outside any world, emerged, with its bubbles counted.
    PopItPanelController& LonePanel(const std::vector<std::string>& bubbles, Vec3 at) {
        engine::Ref<engine::SceneObject> tmpl = MakePanelTemplate("Lone", 1, 1, bubbles);
        engine::SceneObject& object = Scenes().Instantiate(*tmpl);
        object.GetTransform().SetPosition(at);
        auto& panel = *object.GetComponent<PopItPanelController>();
        // No generator looks after this panel, so the test makes the calls itself: Initialize
        // first, then the activation that lets it emerge.
        panel.Initialize();
        panel.OnLandActivated();
        return panel;
    }
};

TEST_F(PopItTest, ProgressIsHowFarTheToolHasPassedTheBubble) {
    Tables("", "1 2");
    struct Case {
        float bubbleZ;  // in the character's space; the tool is at 0.7
        float progress;
    };
    // The values follow 0.5 + (0.7 - z) / 0.85, held between 0 and 1, with 0.85 as the bubble's
    // diameter. For z = 0.4875 that is 0.5 + 0.2125 / 0.85 = 0.75.
    const Case cases[] = {
        {0.7f + 0.425f, 0},   // half a diameter ahead
        {0.7f, 0.5f},         // level with the tool
        {0.7f - 0.425f, 1},   // half a diameter behind
        {0.7f + 2, 0},        // clamped
        {0.7f - 2, 1},
        {0.7f - 0.2125f, 0.75f},
    };
    for (const Case& c : cases) {
        LoneBubble lone = MakeLoneBubble(Scenes(), {0, 0, c.bubbleZ});
        EXPECT_NEAR(lone.bubble->CalculateProgress(*lone.tool), c.progress, 1e-5f) << c.bubbleZ;
    }
    // The character's heading counts, not the world's axes.
    LoneBubble turned = MakeLoneBubble(Scenes(), {0.7f, 0, 0});
    // A yaw of 90° turns the character towards +x, so the tool is at x = 0.7, level with the
    // bubble. Measured along the world's z the bubble would be 0.7 behind the tool and the result
    // would be 1.
    turned.character->GetTransform().SetEulerAngles({0, 90, 0});
    EXPECT_NEAR(turned.bubble->CalculateProgress(*turned.tool), 0.5f, 1e-5f);
}

TEST_F(PopItTest, ABubbleEnteredFromItsFarSideIsPressedTheOtherWay) {
    Tables("", "1 2");
    // Walking towards -z: the tool meets the bubble ahead first (normal), the other one only
    // after the tool passed it (teleported over it: the far side).
    engine::SceneObject& holder = Scenes().Create("Holder");
    // Facing -z puts the tool at z = -0.7. This bubble is 0.4 further on, so its progress at entry
    // is about 0.03; the other one lies 0.25 behind the tool and enters at about 0.79.
    PopItController& ahead = MakeBubble(holder, "0PopIt", {0, 0, -1.1f});
    PopItController& behind = MakeBubble(holder, "0PopIt", {10, 0, -0.45f});
    PlayerController& player = MakePlayer({0, 0, 0});
    player.GetTransform().SetEulerAngles({0, 180, 0});
    Engine().RunFrames(2);
    EXPECT_TRUE(ahead.IsPopping());
    EXPECT_FALSE(ahead.IsNegativeDirection());
    // A jump instead of a walk, because walking would bring the tool to the near side first and
    // the entry would be a normal one.
    player.GetTransform().SetPosition({10, 0, 0});
    Engine().RunFrames(2);
    EXPECT_TRUE(behind.IsPopping());
    EXPECT_TRUE(behind.IsNegativeDirection()) << "its progress at entry was past half";
}

TEST_F(PopItTest, ALeftBubbleSpringsBackBelowTheThresholdAndFinishesAboveIt) {
    Tables("", "1 2");
    LoneBubble below = MakeLoneBubble(Scenes(), {0, 0, 20});
    LoneBubble above = MakeLoneBubble(Scenes(), {5, 0, 20});
    Engine().Step();
    // 0.79 and 0.81 lie on either side of the threshold, so nearly the same press ends in opposite
    // ways.
    below.bubble->curProgress = 0.79f;
    above.bubble->curProgress = 0.81f;
    Engine().AdvanceSeconds(0.5);
    EXPECT_NEAR(below.bubble->curProgress, 0.79f - 0.25f, 0.011f) << "0.5 per second back";
    EXPECT_NEAR(above.bubble->curProgress, 0.81f + 0.125f, 0.006f) << "0.25 per second on";
    EXPECT_FALSE(above.bubble->popped);
    // The upper bubble stands at about 0.935 and needs another 0.065 / 0.25 = 0.26 seconds, so 0.3
    // is just enough.
    Engine().AdvanceSeconds(0.3);
    EXPECT_TRUE(above.bubble->popped);
    // The lower one needs 0.79 / 0.5 = 1.58 seconds to return to 0; the three waits add up to 1.8.
    Engine().AdvanceSeconds(1);
    EXPECT_FLOAT_EQ(below.bubble->curProgress, 0);
    EXPECT_FALSE(below.bubble->popped);
}

TEST_F(PopItTest, TheLookFollowsTheProgressCurve) {
    Tables("", "1 2");
    LoneBubble lone = MakeLoneBubble(Scenes(), {0, 0, 20});
    PopItController& b = *lone.bubble;
    Engine().Step();
    // Lists the looks that are switched on, so comparing the whole string also proves that the
    // other two are off. The rim is not part of it.
    auto shown = [&] {
        std::string s;
        if (b.popItNormalTransform->ActiveSelf()) s += "normal ";
        if (b.popItTransform->ActiveSelf()) s += "deforming ";
        if (b.popItPoppedTransform->ActiveSelf()) s += "popped ";
        return s;
    };
    b.curProgress = 0;
    b.UpdateProgress({});
    EXPECT_EQ(shown(), "normal ");
    b.curProgress = 0.6f;
    b.UpdateProgress({0, 0, 1});
    EXPECT_EQ(shown(), "deforming ");
    // 0.6 × 4 shapes: two full, the third at 40, the last flat.
    const float expected[] = {100, 100, 40, 0};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(b.meshRenderer->GetBlendShapeWeight(i), expected[i], 0.01f) << i;
    EXPECT_NEAR(b.popItTransform->GetTransform().EulerAngles().y, 90, 0.01f) << "from the world's left to +z";
    int pops = 0;
    // Subscribed before the progress reaches 1. The second update at 1 has to leave the count
    // alone, otherwise a bubble lying popped would pay again and again.
    b.OnPopItPopped.Add([&](PlayerController*, PopItController&) { ++pops; });
    b.curProgress = 1;
    b.UpdateProgress({});
    EXPECT_EQ(shown(), "popped ");
    EXPECT_EQ(pops, 1);
    b.UpdateProgress({});
    EXPECT_EQ(pops, 1) << "popped stays popped until the flip";
    // The deformation is cleared with the pop, so the mesh is flat the next time it is shown.
    EXPECT_FLOAT_EQ(b.meshRenderer->GetBlendShapeWeight(0), 0);

    b.SetGolden(true);
    EXPECT_EQ(b.popItNormalTransform->GetComponent<engine::Renderer>()->materialId, "Gold");
    // The reset brings back the normal look but leaves the popped flag set. Between the two the
    // panel is still turning, and the bubble must not be pressed yet.
    b.ResetPopIt(false);
    EXPECT_TRUE(b.golden) << "only a random reset draws the look";
    EXPECT_EQ(shown(), "normal ");
    EXPECT_TRUE(b.popped) << "ready again only when the panel's flip ends";
    // Taking the gold off has to restore the material the part was made with, on the rim as well.
    b.SetGolden(false);
    EXPECT_EQ(b.popItRimTransform->GetComponent<engine::Renderer>()->materialId, "Plastic");
}

TEST_F(PopItTest, WalkingOverAPanelPopsTheBubblesInThePathForThePlayer) {
    PanelWorld(Row(2, 0, 1, TileType::PopIt, 10201), "1 2");
    // From the road southwards over the whole panel (cell (0, 1) spans z -6..-2).
    PlayerController& player = MakePlayer({0, 0, -0.5f});
    Engine().Step();
    PopItPanelController& panel = PanelOn(2);
    float slowest = 1;
    // The condition runs once per frame, so it also records the slowest multiplier on the way;
    // after the walk that value would be gone. Stopping at -5.4 keeps the player inside the panel,
    // whose edge is at -6, so the last two checks still find it there.
    ASSERT_TRUE(WalkUntil({0, 0, -1}, [&] {
        slowest = std::min(slowest, player.CurrentSlowMultiplier());
        return player.GetTransform().Position().z < -5.4f;
    }));
    // Gives half-pressed bubbles time to finish or to spring back before they are counted.
    Engine().AdvanceSeconds(1);
    // Two middle columns of four rows make 8. The outer columns may add more, so this is a lower
    // bound.
    EXPECT_GE(panel.PoppedCount(), 8) << "the roll covers the middle columns";
    EXPECT_EQ(player.GetInventory().Count("0PopIt"), panel.PoppedCount()) << "one unit per pop";
    EXPECT_EQ(Totals().ResourcesDictionary().Get("0PopIt"), panel.PoppedCount());
    EXPECT_LT(slowest, 1) << "pressing slows the walk";
    EXPECT_TRUE(player.HoldsPopper());
    EXPECT_EQ(panel.TriggerCount(), 1);
}

TEST_F(PopItTest, AGoldenBubblePaysThePlayerCoinsInThreesAndAHelperItsResource) {
    struct Case {
        int coins;
        std::vector<int> transfers;
    };
    // Coins are paid three at a time with the remainder last, so 7 arrives as 3, 3 and 1. An
    // amount of 0 raises no change at all.
    const Case cases[] = {{7, {3, 3, 1}}, {2, {2}}, {0, {}}, {9, {3, 3, 3}}, {1, {1}}};
    for (const Case& c : cases) {
        DatabaseCenter::Clear();
        // Set before Tables, which writes the amount into the coin table.
        goldenCoins = c.coins;
        Tables("", "1 2");
        // Panels and players of earlier cases stay in the scene. Steps of at least 20 along x keep
        // their tools away from the new bubble.
        const float x = static_cast<float>(c.coins) * 20;
        // The panel's one bubble sits at (-1.35, -1.35) from its centre; the tool 0.7 ahead of the player.
        PopItPanelController& panel = LonePanel({"0PopIt"}, {x, 0, 0});
        PopItController& bubble = *panel.PopIts().front();
        bubble.SetGolden(true);
        // Above the threshold for finishing and just short of 1, so the pop falls within the 120
        // frames while the tool rests on the bubble and the player gets the credit.
        bubble.curProgress = 0.95f;
        PlayerController& player = MakePlayer({x - 1.35f, 0, -1.35f - 0.7f});
        std::vector<int> transfers;
        int last = Totals().CoinCount();
        // Records the difference at each change, since the total alone would not show how the
        // coins were split. The handler refers to locals of this pass and is therefore removed
        // before they go away.
        engine::EventKey key = Totals().OnCoinChanged.Add([&](int total) {
            transfers.push_back(total - last);
            last = total;
        });
        ASSERT_TRUE(Engine().RunUntil([&] { return bubble.popped; }, 120)) << c.coins;
        Totals().OnCoinChanged.Remove(key);
        EXPECT_EQ(transfers, c.transfers) << c.coins;
        EXPECT_EQ(player.GetInventory().Count("0PopIt"), 0) << "no resource for a golden bubble";
    }

    engine::SceneObject& helperObject = Scenes().Create("Helper");
    // Same placement as for the player, with the tool right over the bubble, but at x = -40, clear
    // of the panels above.
    helperObject.GetTransform().SetPosition({-40 - 1.35f, 0, -1.35f - 0.7f});
    PlayerController& helper = AddCharacterParts(helperObject, "NPC", 2);
    PopItPanelController& panel = LonePanel({"1PopIt"}, {-40, 0, 0});
    PopItController& bubble = *panel.PopIts().front();
    bubble.SetGolden(true);
    bubble.curProgress = 0.95f;
    const int coins = Totals().CoinCount();
    ASSERT_TRUE(Engine().RunUntil([&] { return bubble.popped; }, 120));
    EXPECT_EQ(helper.GetInventory().Count("1PopIt"), 1) << "a helper takes the unit, golden or not";
    EXPECT_EQ(Totals().CoinCount(), coins);
}

TEST_F(PopItTest, LinkedPanelsFlipTogetherOnlyWhenAllAreClearedAndLeft) {
    PanelWorld(Row(2, 1, 0, TileType::PopIt, 10201) + Row(3, 2, 0, TileType::PopIt, 10201), "1 2 3", Ids(4, "0PopIt"));
    PopItPanelController& a = PanelOn(2);
    PopItPanelController& b = PanelOn(3);
    // The list contains the panel itself: two linked panels give 2, whereas a panel without
    // neighbours has an empty list.
    ASSERT_EQ(a.ConnectedPanels().size(), 2u) << "side by side, emerged: linked";
    PlayerController& player = MakePlayer({4, 0, 0});
    Engine().RunFrames(2);
    ASSERT_EQ(a.TriggerCount(), 1);

    // a cleared and left while b still holds bubbles: no flip.
    PopAll(a);
    // Moves the player to the road on tile 1, which ends the contact with the first panel.
    player.GetTransform().SetPosition({0, 0, 0});
    Engine().RunFrames(2);
    ASSERT_EQ(a.TriggerCount(), 0);
    EXPECT_FALSE(a.IsRotating()) << "b is not cleared";
    // The flip stays due, so the panel needs no second visit once its neighbour is ready.
    EXPECT_TRUE(a.IsRotationDue());

    // Clearing b starts both, b leading.
    PopAll(b);
    // Checked without a step in between: the last pop itself starts both panels.
    EXPECT_TRUE(a.IsRotating() && b.IsRotating());
    // Longer than the 0.5 seconds of a flip. Afterwards the popped flags, the progress and the
    // holder's rotation all have to be back at their start, or the next round would begin half
    // done.
    Engine().AdvanceSeconds(0.8);
    for (PopItPanelController* panel : {&a, &b}) {
        EXPECT_FALSE(panel->IsRotating());
        EXPECT_EQ(panel->PoppedCount(), 0);
        for (const PopItController* bubble : panel->PopIts()) {
            EXPECT_FALSE(bubble->popped);
            EXPECT_FLOAT_EQ(bubble->curProgress, 0);
        }
        EXPECT_EQ(panel->popItParent->GetTransform().LocalRotation(), engine::Quat::Identity()) << "back at rest";
    }

    // Both cleared while someone stands on b: they wait for b to be left.
    player.GetTransform().SetPosition({8, 0, 0});
    Engine().RunFrames(2);
    PopAll(a);
    PopAll(b);
    Engine().RunFrames(2);
    EXPECT_FALSE(a.IsRotating() || b.IsRotating()) << "someone stands on b";
    // With both panels cleared, leaving is the last missing condition, so this time the exit
    // starts the flip and not a pop.
    player.GetTransform().SetPosition({0, 0, 0});
    Engine().RunFrames(2);
    EXPECT_TRUE(a.IsRotating() && b.IsRotating());
}

TEST_F(PopItTest, ALonePanelFlipsAloneOnceClearedAndLeft) {
    PanelWorld(Row(2, 1, 0, TileType::PopIt, 10201), "1 2", Ids(4, "0PopIt"));
    PopItPanelController& panel = PanelOn(2);
    // A panel with no neighbour has no linked set, not even one holding itself, so it has to
    // decide about its flip alone.
    EXPECT_TRUE(panel.ConnectedPanels().empty());
    PlayerController& player = MakePlayer({4, 0, 0});
    Engine().RunFrames(2);
    PopAll(panel);
    Engine().RunFrames(2);
    // Cleared, but the player still stands on it; turning now would move the ground under the
    // character.
    EXPECT_FALSE(panel.IsRotating());
    player.GetTransform().SetPosition({0, 0, 0});
    Engine().RunFrames(2);
    EXPECT_TRUE(panel.IsRotating());
    Engine().AdvanceSeconds(0.8);
    EXPECT_FALSE(panel.IsRotating());
    EXPECT_FALSE(panel.PopIts().front()->popped);
}

TEST_F(PopItTest, AGroupJoinsItsUnlockedPanelsIntoOneWalk) {
    struct Case {
        const char* name;
        std::string rows;
        std::vector<Vec3> path;
    };
    // Each panel adds its four nodes in ring order. The centres are at x = 4 and 8 in the first
    // case, so the walk steps from (5, -1) over to (7, -1); in the second a road lies between and
    // the next panel starts at x = 11.
    const Case cases[] = {
        {"side by side: joined, crossing from one to the other",
         Row(2, 1, 0, TileType::PopIt, 10201) + Row(3, 2, 0, TileType::PopIt, 10201),
         {{3, 0, -1}, {3, 0, 1}, {5, 0, 1}, {5, 0, -1}, {7, 0, -1}, {7, 0, 1}, {9, 0, 1}, {9, 0, -1}}},
        {"apart: the other panel's nodes come after",
         Row(2, 1, 0, TileType::PopIt, 10201) + Row(4, 2, 0, TileType::NonType) + Row(3, 3, 0, TileType::PopIt, 10201),
         {{3, 0, -1}, {3, 0, 1}, {5, 0, 1}, {5, 0, -1}, {11, 0, -1}, {11, 0, 1}, {13, 0, 1}, {13, 0, -1}}},
    };
    for (const Case& c : cases) {
        // Tables and event subscriptions are global and outlast a case, so both are emptied before
        // the next world is built in the same engine.
        DatabaseCenter::Clear();
        Orvane::TL::EventBroadcaster::Clear();
        PanelWorld(c.rows, "1 2 3 4", Ids(4, "0PopIt"));
        PopItGroup& group = Group(10201);
        ASSERT_EQ(group.GetActivatedPopIts().size(), 2u) << c.name;
        // From (4, 0, -3) the centre of tile 2 is 3 away; the other panel is 5 away in the first
        // case and about 8.5 in the second.
        EXPECT_EQ(group.GetClosestActivePopIt({4, 0, -3}), &PanelOn(2)) << c.name;
        EXPECT_EQ(group.GetPopPathFrom({4, 0, -3}), c.path) << c.name;
    }
}

TEST_F(PopItTest, PanelsAboveAndBelowAreLinkedUpAndDown) {
    // Cell (1, 1) lies at z = -4, so tile 3 is the lower panel and tile 2 the upper one.
    PanelWorld(Row(2, 1, 0, TileType::PopIt, 10201) + Row(3, 1, 1, TileType::PopIt, 10201), "1 2 3", Ids(4, "0PopIt"));
    PopItGroup& group = Group(10201);
    const auto& upper = group.NodesOf(PanelOn(2))->nodes;
    const auto& lower = group.NodesOf(PanelOn(3))->nodes;
    // The lower panel's node 1 is at (3, -3) and the upper panel's node 0 at (3, -1): same column,
    // facing each other across the border. Nodes 2 and 3 do the same on the right. Links are
    // checked in both directions, as a walk may go either way.
    EXPECT_EQ(lower[1].neighbors[PopItNode::Up], &upper[0]);
    EXPECT_EQ(lower[2].neighbors[PopItNode::Up], &upper[3]);
    EXPECT_EQ(upper[0].neighbors[PopItNode::Down], &lower[1]);
    EXPECT_EQ(upper[3].neighbors[PopItNode::Down], &lower[2]);
    // The ring of each panel.
    EXPECT_EQ(upper[0].neighbors[PopItNode::Up], &upper[1]);
    // Node 0 is the lower left corner, with node 1 above and node 3 to its right; node 2 is the
    // upper right, with node 1 to its left and node 3 below.
    EXPECT_EQ(upper[0].neighbors[PopItNode::Right], &upper[3]);
    EXPECT_EQ(upper[2].neighbors[PopItNode::Left], &upper[1]);
    EXPECT_EQ(upper[2].neighbors[PopItNode::Down], &upper[3]);
}

TEST_F(PopItTest, AGroupCountsTheBubblesOfItsUnlockedPanelsPoppedOrNot) {
    // Twelve of one kind and four of another fill the 16 places, so the last row differs and the
    // counts can be told apart.
    std::vector<std::string> bubbles = Ids(12, "0PopIt");
    for (int i = 0; i < 4; ++i) bubbles.push_back("1PopIt");
    // Tile 3 is missing from the start tiles, which leaves its panel locked.
    PanelWorld(Row(2, 1, 0, TileType::PopIt, 10201) + Row(3, 0, 1, TileType::PopIt, 10201, 600, 10), "1 2", bubbles);
    PopItGroup& group = Group(10201);
    PopItPanelController& open = PanelOn(2);
    ResourceAmounts expected;
    expected.Set("0PopIt", 12);
    expected.Set("1PopIt", 4);
    EXPECT_EQ(group.GetAvailableResourcesCount(), expected) << "the locked panel does not count";
    // Ids are unique within a panel but repeated from panel to panel, so two panels with two kinds
    // give four entries.
    EXPECT_EQ(group.GetResourceIdsIncluded(), (std::vector<std::string>{"0PopIt", "1PopIt", "0PopIt", "1PopIt"}))
        << "every panel, locked too";
    EXPECT_FALSE(group.IsClear());
    PopAll(open);
    EXPECT_EQ(group.GetAvailableResourcesCount(), expected) << "popped bubbles still count";
    EXPECT_TRUE(group.IsClear()) << "locked panels are not waited for";
    // The point is the exact centre of the locked panel, while the open one is about 5.7 away.
    EXPECT_EQ(group.GetClosestActivePopIt({0, 0, -4}), &open) << "the nearer one is locked";
}

TEST_F(PopItTest, AFlipWhoseCurveNeverReachesHalfWayStillBringsFreshBubbles) {
    struct Case {
        const char* name;
        float duration;
        engine::AnimationCurve curve;
    };
    // Fresh bubbles normally come in at the middle of the flip. Neither of these passes through
    // it: the flat curve stays at 0, and without a duration there is no time in between.
    const Case cases[] = {
        {"a flat curve", 0.5f, engine::AnimationCurve::Constant(0, 1, 0)},
        {"no duration", 0, engine::AnimationCurve::Linear(0, 0, 1, 1)},
    };
    for (const Case& c : cases) {
        DatabaseCenter::Clear();
        Orvane::TL::EventBroadcaster::Clear();
        PanelWorld(Row(2, 1, 0, TileType::PopIt, 10201), "1 2", Ids(4, "0PopIt"));
        PopItPanelController& panel = PanelOn(2);
        // Changed on the generated panel, not on the template, and before the pops that start the
        // flip.
        panel.rotateCurve = c.curve;
        panel.rotateDuration = c.duration;
        // No character exists in this world, so nothing stands on the panel and clearing it starts
        // the flip at once.
        PopAll(panel);
        ASSERT_TRUE(panel.IsRotating()) << c.name;
        Engine().AdvanceSeconds(1);
        EXPECT_FALSE(panel.IsRotating()) << c.name;
        for (const PopItController* bubble : panel.PopIts()) {
            EXPECT_FALSE(bubble->popped) << c.name;
            EXPECT_FLOAT_EQ(bubble->curProgress, 0) << c.name;
        }
        // Waits again, because a bubble left with progress above the threshold would finish by
        // itself: from 0.81 it takes 0.76 seconds to reach 1.
        Engine().AdvanceSeconds(1);
        EXPECT_EQ(panel.PoppedCount(), 0) << c.name << ": nothing pops again by itself";
    }
}
