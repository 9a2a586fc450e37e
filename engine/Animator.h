#pragma once
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/Component.h"

namespace engine {

// An animation controller stand-in: named parameters and a playback speed, nothing more. Game
// code writes them; the window reads them to pose the model. Any name may be written; reading a
// name never written gives 0 or false. A trigger stays set until reset.
class Animator : public Component {
public:
    ENGINE_COMPONENT(Animator)

    std::string controller;  // the controller's id
    float speed = 1;

    void SetFloat(std::string_view name, float value) { Put(_floats, name, value); }
    float GetFloat(std::string_view name) const { return Read(_floats, name, 0.0f); }
    void SetInteger(std::string_view name, int value) { Put(_integers, name, value); }
    int GetInteger(std::string_view name) const { return Read(_integers, name, 0); }
    void SetBool(std::string_view name, bool value) { Put(_bools, name, value); }
    bool GetBool(std::string_view name) const { return Read(_bools, name, false); }
    void SetTrigger(std::string_view name) { _triggers.emplace(name); }
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const { return _triggers.find(name) != _triggers.end(); }

    const std::map<std::string, float, std::less<>>& Floats() const { return _floats; }
    const std::map<std::string, int, std::less<>>& Integers() const { return _integers; }
    const std::map<std::string, bool, std::less<>>& Bools() const { return _bools; }
    const std::set<std::string, std::less<>>& Triggers() const { return _triggers; }

private:
    template <class T>
    static void Put(std::map<std::string, T, std::less<>>& map, std::string_view name, T value) {
        auto it = map.find(name);
        if (it != map.end()) it->second = value;
        else map.emplace(std::string(name), value);
    }
    template <class T>
    static T Read(const std::map<std::string, T, std::less<>>& map, std::string_view name, T fallback) {
        auto it = map.find(name);
        return it == map.end() ? fallback : it->second;
    }

    std::map<std::string, float, std::less<>> _floats;
    std::map<std::string, int, std::less<>> _integers;
    std::map<std::string, bool, std::less<>> _bools;
    std::set<std::string, std::less<>> _triggers;
};

}  // namespace engine
