#include <cstdio>

#include "engine/Engine.h"

int main() {
    engine::Engine e;
    e.RunFrames(3);
    std::printf("popit: ran %llu frames\n", static_cast<unsigned long long>(e.GetClock().FrameCount()));
    return 0;
}
