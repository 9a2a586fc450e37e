#pragma once

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

// How a popup's window comes and goes: it grows from nothing when it opens and shrinks away when it
// closes, then its object is switched off. A scale still running is stopped first: a close still
// shrinking the window would otherwise hide it again when it ends.
struct PopupScale {
    static void GrowIn(engine::Transform& window, float seconds);
    static void ShrinkAway(engine::SceneObject& object, float seconds);
};
