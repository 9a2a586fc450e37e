#pragma once
#include <cstdint>

namespace Strova::CrossPromo {

// What a click on the embedded square does after the click itself.
enum class EmbeddedSquareBehaviourOnClick : int32_t { DoNothing = 0, ShowNextVideo = 1, Hide = 2 };

}  // namespace Strova::CrossPromo
