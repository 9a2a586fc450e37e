#pragma once
#include <bitset>

#include "engine/InputState.h"
#include "engine/Key.h"
#include "engine/Math.h"

namespace engine {

// The input of the current frame. The backend or a test writes the coming frame into Pending()
// (or through the static setters); BeginFrame, in the engine's first phase, publishes it and
// computes the edges against the frame before. Edges last the whole frame and are not consumed by
// reading them, so any number of readers see the same press. Pointer and touch positions are
// screen pixels, origin bottom-left, y up.
class Input {
public:
    static Input& Current();

    void BeginFrame();
    InputState& Pending() { return _pending; }
    const InputState& Frame() const { return _frame; }

    // Game code.
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 MousePosition();
    static int TouchCount();
    // The touch at index i this frame; an absent one reads as position (0, 0), phase Canceled.
    static Touch GetTouch(int index);

    // When on (off by default) and no finger is down, mouse button 0 and the pointer read as
    // touch 0: Began on press, Moved or Stationary while held, Ended on release.
    static void SetMouseSimulatesTouch(bool on);
    static bool MouseSimulatesTouch();

    // Tests and backends: write the coming frame.
    static void SetKey(Key key, bool held);
    static void SetMouseButton(int button, bool held);
    static void SetPointer(Vec2 position);
    static void BeginTouch(int fingerId, Vec2 position);
    static void MoveTouch(int fingerId, Vec2 position);
    static void EndTouch(int fingerId);
    static void CancelTouch(int fingerId);

private:
    static bool Bit(const std::bitset<KeyCount>& bits, Key key);
    static bool Bit(const std::bitset<MouseButtonCount>& bits, int button);
    void SimulateTouch(const InputState& previous);

    InputState _pending;
    InputState _frame;
    std::bitset<KeyCount> _keysDown, _keysUp;
    std::bitset<MouseButtonCount> _mouseDown, _mouseUp;
    bool _mouseSimulatesTouch = false;
};

}  // namespace engine
