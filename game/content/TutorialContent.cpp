/*
 * Builds the tutorial's object tree from one resource, Scene/tutorial, and joins its parts by
 * reference. The controller gets the world, the portal generator, the player and the parsed steps;
 * below it hang a navigator arrow and a tile marker, each with an "ArrowPosition" anchor. The
 * navigator is aimed at the marker, and the controller holds both. The notification generator is
 * made last and stands apart from that tree.
 */
#include "game/content/TutorialContent.h"

#include "engine/Resources.h"
#include "engine/Scenes.h"
#include "game/content/PlayContentParts.h"
#include "game/content/SceneTemplates.h"
#include "game/content/SceneValues.h"
#include "game/play/NotificationGenerator.h"
#include "game/play/PlayerController.h"
#include "game/world/PortalGenerator.h"
#include "game/world/TutorialController.h"
#include "game/world/TutorialNavigatorArrow.h"
#include "game/world/TutorialTileArrow.h"
#include "game/world/World.h"

void BuildTutorialContent(WorldSceneContext& context, PortalGenerator& portals) {
    engine::Scenes& scenes = engine::Scenes::Current();
    const SceneValues values = SceneValues::Load(TutorialValuesPath);
    constexpr engine::Color White{1, 1, 1, 1};

    engine::SceneObject& tutorialObject = scenes.Create("TutorialController");
    auto& tutorial = tutorialObject.AddComponent<TutorialController>();
    tutorial.world = context.world;
    tutorial.portalGenerator = portals;
    // context.player may be null; the controller's player field is then left as it was
    // constructed.
    if (context.player) tutorial.player = context.player->Owner();
    // The resource is read a second time as raw text, because the steps are parsed by
    // TutorialController and not through SceneValues. A missing resource reaches ParseSteps as an
    // empty string.
    std::optional<std::string> text = engine::Resources::Current().LoadText(TutorialValuesPath);
    tutorial.tutorialSteps = TutorialController::ParseSteps(text ? *text : "", TutorialValuesPath);

    const SceneValues navigatorValues = values.Section("navigator");
    engine::SceneObject& navigatorObject = scenes.Create("TutorialNavigator", &tutorialObject);
    // Switched off before the component is added, so the navigator does not wake here while its
    // arrow fields and target are still unset.
    navigatorObject.SetActive(false);
    auto& navigator = navigatorObject.AddComponent<TutorialNavigatorArrow>();
    engine::SceneObject& anchor = scenes.Create("ArrowPosition", &navigatorObject);
    anchor.GetTransform().SetLocalPosition({0, navigatorValues.Float("anchorHeight", 1.8f), 0});
    engine::SceneObject& arrow = scenes.Create("Arrow", &anchor);
    AddShape(arrow, navigatorValues.Text("arrowMesh", "TutorialArrow"), navigatorValues.Colour("arrowColour", White),
             navigatorValues.Vector("arrowSize", {0.45f, 0.7f, 0.45f}));
    navigator.arrowPosition = anchor;
    navigator.arrowTransform = arrow;

    const SceneValues markerValues = values.Section("marker");
    engine::SceneObject& markerObject = scenes.Create("TutorialMarker", &tutorialObject);
    markerObject.SetActive(false);
    auto& marker = markerObject.AddComponent<TutorialTileArrow>();
    AddShape(markerObject, markerValues.Text("ringMesh", "TutorialMarker"), markerValues.Colour("colour", White),
             markerValues.Vector("ringSize", {3.2f, 0.2f, 3.2f}));
    engine::SceneObject& markerAnchor = scenes.Create("ArrowPosition", &markerObject);
    markerAnchor.GetTransform().SetLocalPosition({0, markerValues.Float("anchorHeight", 2.5f), 0});
    marker.arrowPosition = markerAnchor;
    navigator.target = marker;
    tutorial.tutorialNavigatorArrow = navigator;
    tutorial.tutorialTileArrow = marker;

    scenes.Create("NotificationGenerator").AddComponent<NotificationGenerator>();
}
