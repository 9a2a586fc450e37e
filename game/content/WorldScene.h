#pragma once

namespace engine {
class Scene;
}

// The world scene "0826_internal", loaded additively by the boot.
void BuildWorldScene(engine::Scene& scene);
