#pragma once

namespace engine {
class Scene;
}
class PopupSystem;

// The presentation of the world scene: the HUD, the popups with the options window and the
// video-not-ready notice, and the audio controller, all set from "Scene/ui".
PopupSystem& BuildUiContent(engine::Scene& scene);
