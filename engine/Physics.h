#pragma once

namespace engine {

// Planar physics (x/z). Filled in by the physics layer.
class Physics {
public:
    Physics() = default;
    // One fixed step after the components' OnPhysicsStep: apply body moves, resolve blocking,
    // then raise trigger enter/stay/exit and collision enter.
    void RunStep() {}
};

}  // namespace engine
