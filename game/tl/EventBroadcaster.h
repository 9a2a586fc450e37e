#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>

#include "engine/Event.h"
#include "engine/EventLog.h"
#include "game/tl/GameEvent.h"
#include "game/tl/TypeName.h"

namespace Orvane::TL {

// The game's event bus: handlers by exact event type, called synchronously in subscription order.
// No queuing and no dispatch by base type. Main thread; the handler lists themselves are safe to
// change from anywhere (engine::Event).
class EventBroadcaster {
public:
    template <class T>
    using Handler = std::function<void(const T&)>;

    template <class T>
    static engine::EventKey Subscribe(Handler<T> handler) {
        return GroupOf<T>().handlers.Add(std::move(handler));
    }
    template <class T, class C>
    static engine::EventKey Subscribe(C* target, void (C::*method)(const T&)) {
        return GroupOf<T>().handlers.Add(target, method);
    }
    template <class T>
    static engine::EventKey Subscribe(void (*fn)(const T&)) {
        return GroupOf<T>().handlers.Add(fn);
    }

    // Removes one subscription: by its key, or by the same target and operation.
    template <class T>
    static bool Unsubscribe(const engine::EventKey& key) {
        auto* group = FindGroup<T>();
        return group && group->handlers.Remove(key);
    }
    template <class T, class C>
    static bool Unsubscribe(C* target, void (C::*method)(const T&)) {
        auto* group = FindGroup<T>();
        return group && group->handlers.Remove(target, method);
    }
    template <class T>
    static bool Unsubscribe(void (*fn)(const T&)) {
        auto* group = FindGroup<T>();
        return group && group->handlers.Remove(fn);
    }

    // Game events also go to the event stream, before any handler runs, so the stream shows
    // causes before their effects.
    template <class T>
    static void Broadcast(const T& event) {
        if constexpr (std::is_base_of_v<GameEvent, T>) {
            if (!engine::EventLog::Emitted().Empty()) {
                static const std::string name = TypeName<T>();
                engine::EventLog::Emit(name, event.EventFields());
            }
        }
        if (auto* group = FindGroup<T>()) group->handlers.Raise(event);
    }

    template <class T>
    static size_t HandlerCount() {
        auto* group = FindGroup<T>();
        return group ? group->handlers.Count() : 0;
    }

    // Drops every handler (a new session in the same process, tests).
    static void Clear() { Groups().clear(); }

private:
    struct GroupBase {
        virtual ~GroupBase() = default;
    };
    template <class T>
    struct Group : GroupBase {
        engine::Event<const T&> handlers;
    };

    static std::map<std::type_index, std::unique_ptr<GroupBase>>& Groups() {
        static std::map<std::type_index, std::unique_ptr<GroupBase>> groups;
        return groups;
    }
    template <class T>
    static Group<T>* FindGroup() {
        auto& groups = Groups();
        auto it = groups.find(std::type_index(typeid(T)));
        return it == groups.end() ? nullptr : static_cast<Group<T>*>(it->second.get());
    }
    template <class T>
    static Group<T>& GroupOf() {
        if (auto* group = FindGroup<T>()) return *group;
        auto group = std::make_unique<Group<T>>();
        Group<T>& ref = *group;
        Groups().emplace(std::type_index(typeid(T)), std::move(group));
        return ref;
    }
};

}  // namespace Orvane::TL
