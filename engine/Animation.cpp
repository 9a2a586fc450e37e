#include "engine/Animation.h"

#include <algorithm>

#include "engine/Component.h"
#include "engine/Engine.h"

namespace engine {

Animation& Animation::Current() { return Engine::Current().GetAnimation(); }

bool Animation::Live(const Entry& e) const { return e.component && Object::Find(e.id) == e.component; }

void Animation::Add(Component& component, IAnimated& animated) {
    for (const Entry& e : _entries)
        if (e.animated == &animated && Live(e)) return;
    _entries.push_back({&component, component.Id(), &animated});
}

void Animation::Update(double scaledDelta, double unscaledDelta) {
    // Entries added by end-event handlers are appended and run from the next frame.
    for (size_t i = 0, n = _entries.size(); i < n; ++i) {
        Entry e = _entries[i];
        if (!Live(e)) {
            _entries[i].component = nullptr;
            continue;
        }
        if (!e.animated->Advance(scaledDelta, unscaledDelta)) {
            // The handler of its end event may have replaced the vector's storage.
            _entries[i].component = nullptr;
        }
    }
    std::erase_if(_entries, [](const Entry& e) { return !e.component; });
}

size_t Animation::Count() const {
    return static_cast<size_t>(std::count_if(_entries.begin(), _entries.end(), [this](const Entry& e) { return Live(e); }));
}

}  // namespace engine
