#pragma once

namespace engine {
class Scene;
}

// The boot scene: the system loader, the loading screen with its bar, the world scene manager.
void BuildBootScene(engine::Scene& scene);
