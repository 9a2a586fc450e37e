/*
 * Turns the portal values and the "popIt" section of the play values into scene objects. The
 * islands are built before the generator, which is then handed the first three of them, and all of
 * them share one bubble look with one particle template. Within an island the floor, walls and
 * bubble grid come first, then the panel's controller, then the stage canvas, which fills the
 * island's remaining references. The popup and the player's handler are added to objects that
 * earlier builders left in the context.
 */
#include "game/content/PortalContent.h"

#include <algorithm>
#include <set>

#include "engine/BoxCollider.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CircleCollider.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Renderer.h"
#include "engine/Scenes.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/UiRaycaster.h"
#include "engine/VirtualCamera.h"
#include "game/content/PlayContent.h"
#include "game/content/PlayContentParts.h"
#include "game/content/PopItTemplates.h"
#include "game/content/SceneTemplates.h"
#include "game/content/SceneValues.h"
#include "game/content/UiElements.h"
#include "game/play/GiantPopItIsland.h"
#include "game/play/GiantPopItIslandCounter.h"
#include "game/play/GiantPopItIslandTimer.h"
#include "game/play/GiantPopItPanelController.h"
#include "game/play/PlayerController.h"
#include "game/play/PopItController.h"
#include "game/ads/QVSDKRewardedAdMediator.h"
#include "game/ads/RewardedAdButton.h"
#include "game/world/PortalController.h"
#include "game/world/PortalGenerator.h"
#include "game/world/PortalHandler.h"
#include "game/world/PortalPopup.h"
#include "game/world/World.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

constexpr engine::Color White{1, 1, 1, 1};

// The root carries the trigger and the controller, while the visible shapes hang below it as
// children, so their sizes can change without touching the trigger. The result goes to the
// generator as its portalTemplate.
engine::Ref<PortalController> BuildPortalTemplate(const SceneValues& values) {
    engine::Scenes& scenes = engine::Scenes::Current();
    SceneObject& root = scenes.CreateTemplate("Portal");
    root.SetLayer(LayerNamed("BuildingTrigger"));
    root.AddComponent<engine::CircleCollider>(values.Float("triggerRadius", 1)).isTrigger = true;
    auto& portal = root.AddComponent<PortalController>();
    // Falls back to the same "portal" as the popup's id in BuildPortalPopup. The two are read from
    // different sections of the values, so change them together.
    portal.popupID = values.Text("popupID", "portal");
    portal.lifeTime = values.Float("lifeTime", 30);
    AddShape(scenes.Create("Swirl", &root), values.Text("swirlMesh", "PortalSwirl"), values.Colour("swirlColour", White),
             values.Vector("swirlSize", {1.6f, 2, 1.6f}));
    SceneObject& ring = scenes.Create("LifeRing", &root);
    // Over the land's top, so it shows round the swirl's foot.
    ring.GetTransform().SetLocalPosition({0, values.Float("ringHeight", 0.55f), 0});
    AddShape(ring, values.Text("ringMesh", "PortalLifeRing"), values.Colour("ringColour", White),
             values.Vector("ringSize", {2.6f, 0.06f, 2.6f}));
    portal.lifeRing = ring;
    return portal;
}

// UiPopupFrame hands back two objects: the panel, which is the parent of the texts and buttons,
// and through the last argument the root, which carries PortalPopup.
void BuildPortalPopup(SceneObject& canvas, const SceneValues& values) {
    SceneObject* root = nullptr;
    SceneObject& panel = UiPopupFrame(canvas, "PortalPopup", values, root);
    // Off before PortalPopup is added, so the component gets its id and buttons on an inactive
    // object.
    root->SetActive(false);
    const engine::Color text = values.Colour("textColour", {0, 0, 0, 1});
    UiText(UiRect(panel, "Title", values.Section("title")), values.Text("titleText", ""), values.Float("titleFontSize", 64), text);
    UiText(UiRect(panel, "Body", values.Section("body")), values.Text("bodyText", ""), values.Float("bodyFontSize", 44), text);
    auto& popup = root->AddComponent<PortalPopup>();
    popup.id = values.Text("id", "portal");
    popup.trialButton = UiTextButton(panel, "Trial", "portal_trial", values, "trial", values.Colour("trialColour", White));
    engine::Button& watch = UiTextButton(panel, "Watch", "portal_watch", values, "watch", values.Colour("watchColour", White));
    watch.Owner().AddComponent<QVSDKRewardedAdMediator>();
    popup.rewardedAdButton = watch.Owner().AddComponent<RewardedAdButton>();
    popup.noThanksButton = UiTextButton(panel, "NoThanks", "portal_no_thanks", values, "noThanks", {0.6f, 0.6f, 0.65f, 1});
}

// `rect` names a section of the values and `sizeKey` a number beside it. The object is returned
// rather than its text, because some callers need to switch it off and others fetch the text from
// it.
SceneObject& StageText(SceneObject& canvas, const char* name, const SceneValues& values, const char* rect,
                       const std::string& text, const char* sizeKey, engine::Color colour) {
    SceneObject& object = UiRect(canvas, name, values.Section(rect));
    UiText(object, text, values.Float(sizeKey, 64), colour);
    return object;
}

// The stage's HUD, shown only during the stage: the countdown, the timer, the bar with the count
// and the two result pictures. The timer and the counter run on it, so they run only then.
void BuildStageCanvas(GiantPopItIsland& island, GiantPopItPanelController& panel, const SceneValues& values, float maxTime) {
    engine::Scenes& scenes = engine::Scenes::Current();
    // Created without a parent, so it is no child of the island: switching the island's object
    // does not switch the canvas, and the island reaches it through parentCanvas.
    SceneObject& canvas = scenes.Create(island.Owner().name + " Stage");
    canvas.SetActive(false);
    canvas.AddComponent<engine::Canvas>().sortingOrder = values.Int("sortingOrder", 12);
    const engine::Color colour = values.Colour("textColour", White);
    SceneObject& countdown = StageText(canvas, "Countdown", values, "countdown", "", "countdownFontSize", colour);
    island.startCounterText = countdown.GetComponent<engine::Text>();
    // Off in its own right, apart from the canvas: when the canvas is switched on, the countdown
    // stays hidden until it is switched on as well. The same holds for the two results below.
    countdown.SetActive(false);
    auto& timer = canvas.AddComponent<GiantPopItIslandTimer>();
    timer.timerMaxDuration = maxTime;
    timer._timerCountText = StageText(canvas, "Timer", values, "timer", "", "timerFontSize", colour).GetComponent<engine::Text>();
    auto& counter = canvas.AddComponent<GiantPopItIslandCounter>();
    SceneObject& progress = UiRect(canvas, "Progress", values.Section("progress"));
    UiImage(progress, "Sprites/UI/SliderBack", {0.85f, 0.85f, 0.85f, 1});
    // The slider sits on the object that already has the bar's back picture, so both share one
    // rectangle.
    counter._popitProgressSliderUI = progress.AddComponent<engine::Slider>();
    counter._counterText = StageText(canvas, "Counter", values, "counter", "", "counterFontSize", colour).GetComponent<engine::Text>();
    counter._giantPopItPanelController = panel;
    SceneObject& clear = StageText(canvas, "Clear", values, "clear", values.Text("clearText", "CLEAR!"), "resultFontSize",
                                   values.Colour("clearColour", White));
    clear.SetActive(false);
    SceneObject& failed = StageText(canvas, "Failed", values, "failed", values.Text("failedText", "TIME UP!"), "resultFontSize",
                                    values.Colour("failedColour", White));
    failed.SetActive(false);
    island.clearUIImage = clear;
    island.failedUIImage = failed;
    island.parentCanvas = canvas;
    island.giantPopItIslandTimer = timer;
    island.giantPopItIslandCounter = counter;
}

// `at` is the middle of the wall's foot. The collider is raised by half the height to stand on it:
// a wall 1.2 high gets its centre at 0.6.
void AddWall(SceneObject& parent, Vec3 at, Vec3 size, const SceneValues& values) {
    SceneObject& wall = engine::Scenes::Current().Create("Wall", &parent);
    wall.SetLayer(LayerNamed("Collider"));
    wall.GetTransform().SetLocalPosition(at);
    wall.AddComponent<engine::BoxCollider>(size, Vec3{0, size.y * 0.5f, 0});
    AddShape(wall, values.Text("wallMesh", "GiantIslandWall"), values.Colour("wallColour", White), size);
}

// `shared` holds what the islands have in common. `look` holds one island's own name, position,
// bubble ids, colours and time limit. A null player is stored as it is.
GiantPopItIsland& BuildIsland(int index, const SceneValues& look, const SceneValues& shared, const BubbleLook& bubbles,
                              PlayerController* player) {
    engine::Scenes& scenes = engine::Scenes::Current();
    SceneObject& root = scenes.Create(look.Text("name", "GiantIsland" + std::to_string(index)));
    // The fallback is the same for all islands, so each entry in the values needs a position of
    // its own to keep them apart.
    root.GetTransform().SetPosition(look.Vector("position", {0, 0, 160}));
    auto& island = root.AddComponent<GiantPopItIsland>();
    island.islandIndex = index;
    island.playerController = player;
    island.counterDelayDuration = shared.Float("counterDelayDuration", 1);
    island.failedDelayDuration = shared.Float("failedDelayDuration", 2);
    island.clearDelayDuration = shared.Float("clearDelayDuration", 2);

    const Vec3 floor = shared.Vector("floorSize", {20, 0.5f, 20});
    SceneObject& floorObject = scenes.Create("Floor", &root);
    // Lowered by its own thickness: with a mesh whose origin is at its foot, the top lies at the
    // root's height, where the walls stand.
    floorObject.GetTransform().SetLocalPosition({0, -floor.y, 0});
    AddShape(floorObject, shared.Text("floorMesh", "GiantIslandFloor"), shared.Colour("floorColour", White), floor);
    // Its own walls round the edge: the grid's walls do not reach out here.
    const float t = shared.Float("wallThickness", 0.8f);
    const float h = shared.Float("wallHeight", 1.2f);
    // Taken from the floor's x and used for all four sides, so the floor's x and z have to be
    // equal.
    const float half = floor.x * 0.5f;
    // The walls along x are longer by two thicknesses to close the corners. With a floor of 20 and
    // a thickness of 0.8 they are 21.6 long and centred at 10.4, which puts the inner face at 10,
    // right on the floor's edge.
    AddWall(root, {0, 0, half + t * 0.5f}, {floor.x + 2 * t, h, t}, shared);
    AddWall(root, {0, 0, -half - t * 0.5f}, {floor.x + 2 * t, h, t}, shared);
    // Just the floor's length, since the other pair already covers the corners.
    AddWall(root, {half + t * 0.5f, 0, 0}, {t, h, floor.z}, shared);
    AddWall(root, {-half - t * 0.5f, 0, 0}, {t, h, floor.z}, shared);

    SceneObject& start = scenes.Create("StartingPoint", &root);
    start.GetTransform().SetLocalPosition(shared.Vector("startingPoint", {0, 0, -7}));
    island.startingPoint = start;

    SceneObject& panelObject = scenes.Create("GiantPopIt", &root);
    panelObject.SetLayer(LayerNamed("PopItPanel"));
    // Has to reach over the whole grid. With the fallbacks the outer bubbles are centred 5.25 from
    // the middle with a radius of 0.7, so they end at 5.95, inside the trigger's half width of
    // 6.3.
    panelObject.AddComponent<engine::BoxCollider>(shared.Vector("panelTrigger", {12.6f, 1, 12.6f})).isTrigger = true;
    AddShape(scenes.Create("Frame", &panelObject), shared.Text("frameMesh", "GiantPopItFrame"),
             shared.Colour("frameColour", White),
             shared.Vector("frameSize", {12.8f, 0.3f, 12.8f}));
    SceneObject& holder = scenes.Create("PopIts", &panelObject);
    holder.GetTransform().SetLocalPosition({0, shared.Float("panelHeight", 0.1f), 0});
    const int columns = shared.Int("columns", 8);
    const int rows = shared.Int("rows", 8);
    const float pitch = shared.Float("pitch", 1.5f);
    // A set, so an index listed twice counts once; the split below subtracts its size from the
    // total.
    std::set<int> golden;
    // Read from the raw JSON, so a missing list means no golden bubbles and logs nothing. The
    // conditional yields a copy, which the reference keeps alive through the loop.
    if (const engine::Json& list = shared.Root().contains("golden") ? shared.Root()["golden"] : engine::Json(); list.is_array())
        for (const engine::Json& i : list)
            if (i.is_number_integer()) golden.insert(i.get<int>());
    // Replaced only as a pair: a list of another length, or one with an entry that is not text,
    // leaves both ids as they are here.
    std::vector<std::string> ids = {"0PopIt", "1PopIt"};
    if (const engine::Json* listed = look.Root().contains("bubbleIds") ? &look.Root()["bubbleIds"] : nullptr;
        listed && listed->is_array() && listed->size() == 2 && (*listed)[0].is_string() && (*listed)[1].is_string())
        ids = {(*listed)[0].get<std::string>(), (*listed)[1].get<std::string>()};
    // Unlike the ids, these are replaced one by one, so a list with a single colour leaves the
    // second kind white.
    std::vector<engine::Color> colours = {White, White};
    if (const engine::Json* listed = look.Root().contains("colours") ? &look.Root()["colours"] : nullptr; listed && listed->is_array())
        for (size_t i = 0; i < 2 && i < listed->size(); ++i) {
            // Wraps the bare entry in an object under a key, so that Colour can check it and log a
            // bad one with the island's source.
            SceneValues one(engine::Json{{"c", (*listed)[i]}}, look.Source() + "/colours");
            colours[i] = one.Colour("c", White);
        }
    // The ordinary bubbles are split in two halves, one per kind; the golden ones pay coins.
    const int total = columns * rows;
    // Indices outside the grid match no bubble and must not be subtracted. In an 8 by 8 grid with
    // four golden indices in range, 60 ordinary bubbles remain.
    const int ordinary = total - static_cast<int>(std::count_if(golden.begin(), golden.end(), [&](int i) { return i >= 0 && i < total; }));
    int seen = 0;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const int i = row * columns + column;
            const bool isGolden = golden.count(i) > 0;
            // `seen` advances for ordinary bubbles only, so golden ones do not shift the split. An
            // odd count gives the extra bubble to the first kind: 61 become 31 and 30. A golden
            // bubble takes the first kind's id and colour.
            const int kind = isGolden ? 0 : (seen++ < (ordinary + 1) / 2 ? 0 : 1);
            // Centres the grid on the holder: with 8 columns and a pitch of 1.5, column 0 lies at
            // -5.25 and column 7 at 5.25.
            PopItController& bubble = BuildPopItBubble(
                holder,
                {(static_cast<float>(column) - (columns - 1) * 0.5f) * pitch, 0,
                 (static_cast<float>(row) - (rows - 1) * 0.5f) * pitch},
                ids[static_cast<size_t>(kind)], colours[static_cast<size_t>(kind)], bubbles);
            if (isGolden) {
                // Authored golden, with the golden look from the start.
                bubble.golden = true;
                // A part whose reference is empty, or which has no renderer, is passed over.
                for (const auto* part : {&bubble.popItTransform, &bubble.popItNormalTransform, &bubble.popItPoppedTransform,
                                         &bubble.popItRimTransform})
                    if (engine::SceneObject* o = part->Get())
                        if (auto* r = o->GetComponent<engine::Renderer>()) r->materialId = bubble.goldenMat;
            }
        }
    auto& panel = panelObject.AddComponent<GiantPopItPanelController>();
    panel.goldenCoinTransfers = shared.Int("goldenCoinTransfers", 10);
    island.giantPopIt = panel;
    // Comes after the panel's controller, because the counter on the canvas keeps a reference to
    // it.
    BuildStageCanvas(island, panel, shared.Section("canvas"), look.Float("timerMaxDuration", 30));
    return island;
}

}  // namespace

// The player and the popup canvas in the context may be null: then the handler or the popup is
// left out, while the islands and the generator are still built.
PortalGenerator& BuildPortalContent(WorldSceneContext& context) {
    const SceneValues values = SceneValues::Load(PortalValuesPath);
    const SceneValues play = SceneValues::Load(PlayValuesPath);
    engine::Scenes& scenes = engine::Scenes::Current();
    PlayerController* player = context.player;

    const SceneValues shared = values.Section("island");
    const SceneValues popIt = play.Section("popIt");
    const float diameter = shared.Float("bubbleDiameter", 1.4f);
    // `bubbles` keeps a reference to popIt, so popIt has to live until the last island is built.
    // The radius is half the diameter, 0.7 for 1.4, and the press depth is the full diameter
    // unless "pressDiameter" says otherwise.
    const BubbleLook bubbles{popIt, BuildPopFXTemplate(popIt), diameter * 0.5f, shared.Float("pressDiameter", diameter)};
    std::vector<GiantPopItIsland*> islands;
    int index = 0;
    // List leaves out entries that are not objects, so the indices have no gaps: if the second of
    // three entries is bad, the third becomes island 1.
    for (const SceneValues& look : values.List("islands")) islands.push_back(&BuildIsland(index++, look, shared, bubbles, player));

    SceneObject& generatorObject = scenes.Create("PortalGenerator");
    auto& generator = generatorObject.AddComponent<PortalGenerator>();
    generator.world = context.world;
    generator.cooldownMax = values.Section("generator").Float("cooldownMax", 120);
    generator.portalTemplate = BuildPortalTemplate(values.Section("portal"));
    // A shorter list leaves the later slots unset.
    if (islands.size() > 0) generator.giantPopItIsland0 = islands[0];
    if (islands.size() > 1) generator.giantPopItIsland1 = islands[1];
    if (islands.size() > 2) generator.giantPopItIsland2 = islands[2];

    if (context.popupCanvas) BuildPortalPopup(*context.popupCanvas, values.Section("popup"));
    if (player) {
        SceneObject& playerObject = player->Owner();
        // Switched off while the handler is added, so it wakes with its camera already set. The
        // earlier state is restored afterwards, so a player that was off stays off.
        const bool wasActive = playerObject.ActiveSelf();
        playerObject.SetActive(false);
        auto& handler = playerObject.AddComponent<PortalHandler>();
        if (SceneObject* follow = scenes.FindByName("Follow Camera", true))
            handler.virtualCamera = follow->GetComponent<engine::VirtualCamera>();
        playerObject.SetActive(wasActive);
    }
    return generator;
}
