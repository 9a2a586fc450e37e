/*
 * Clears a trigger by name; an unset one is ignored.
 */
#include "engine/Animator.h"

namespace engine {

void Animator::ResetTrigger(std::string_view name) {
    auto it = _triggers.find(name);
    if (it != _triggers.end()) _triggers.erase(it);
}

}  // namespace engine
