#pragma once
#include "engine/Component.h"
#include "engine/Transient.h"

namespace engine {

// A two-bone IK solver stand-in: initialised by the character, switched on and off through its
// enabled flag. It solves nothing headless; the count lets tests see the initialisation.
class IkSolver : public Component {
public:
    ENGINE_COMPONENT(IkSolver)
    IkSolver() = default;

    void Initialize() { _initializations++; }
    bool IsInitialized() const { return _initializations > 0; }
    int InitializeCount() const { return _initializations; }

private:
    Transient<int> _initializations = 0;
};

}  // namespace engine
