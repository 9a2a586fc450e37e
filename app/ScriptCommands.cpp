#include "app/ScriptCommands.h"

#include <stdexcept>

#include "engine/Button.h"
#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/Input.h"
#include "engine/Joystick.h"
#include "engine/Key.h"
#include "engine/UI.h"
#include "engine/WallClock.h"
#include "platform/PrivacyPopup.h"

double ScriptArgs::Number(size_t i) const {
    auto v = engine::ParseDouble(_words.at(i));
    if (!v) throw std::logic_error("script argument " + std::to_string(i) + " is not a number");
    return *v;
}

void ScriptCommands::Register(const std::string& name, ScriptCommand command) {
    _commands[name] = std::move(command);
}

const ScriptCommand* ScriptCommands::Find(const std::string& name) const {
    auto it = _commands.find(name);
    return it == _commands.end() ? nullptr : &it->second;
}

std::vector<std::string> ScriptCommands::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, command] : _commands) names.push_back(name);
    return names;
}

std::string ScriptCommands::Usage(const std::string& name) const {
    const ScriptCommand* c = Find(name);
    if (!c) return name;
    if (!c->usage.empty()) return name + " " + c->usage;
    std::string usage = name;
    for (const auto& a : c->args) {
        usage += " ";
        if (a.kind != ScriptArg::Kind::Choice) {
            usage += a.name;
            continue;
        }
        for (size_t i = 0; i < a.choices.size(); ++i) usage += (i ? "|" : "") + a.choices[i];
    }
    return usage;
}

std::string ScriptCommands::Check(const std::string& name, const std::vector<std::string>& words) const {
    const ScriptCommand* c = Find(name);
    if (!c) return "unknown command '" + name + "'";
    if (c->check) return c->check(words);
    if (words.size() != c->args.size()) {
        return name + " takes " + std::to_string(c->args.size()) + " argument" + (c->args.size() == 1 ? "" : "s") +
               ", not " + std::to_string(words.size());
    }
    for (size_t i = 0; i < words.size(); ++i) {
        const ScriptArg& a = c->args[i];
        const std::string& w = words[i];
        switch (a.kind) {
            case ScriptArg::Kind::Word:
                if (a.check) {
                    if (std::string why = a.check(w); !why.empty()) return why;
                }
                break;
            case ScriptArg::Kind::Number:
                if (!engine::ParseDouble(w)) return a.name + " must be a number, not '" + w + "'";
                break;
            case ScriptArg::Kind::NonNegative: {
                auto v = engine::ParseDouble(w);
                if (!v || *v < 0) return a.name + " must be a number from 0 up, not '" + w + "'";
                break;
            }
            case ScriptArg::Kind::Choice: {
                bool known = false;
                std::string all;
                for (const auto& choice : a.choices) {
                    known = known || choice == w;
                    all += (all.empty() ? "" : "|") + choice;
                }
                if (!known) return "'" + w + "' is not one of " + all;
                break;
            }
        }
    }
    return {};
}

namespace {

std::string CheckKeyName(const std::string& word) {
    return engine::KeyFromName(word) ? std::string() : "unknown key '" + word + "'";
}

// Script touches are one finger.
constexpr int ScriptFinger = 0;

}  // namespace

void RegisterBuiltInCommands(ScriptCommands& commands) {
    commands.Register("move", {{ScriptArg::Number("X"), ScriptArg::Number("Y")}, [](ScriptHost&, const ScriptArgs& a) {
                                   engine::Joystick* joystick = engine::Joystick::Active();
                                   if (!joystick) {
                                       engine::Console::Warning("move: there is no joystick to steer");
                                       return;
                                   }
                                   joystick->OverrideDirection(
                                       {static_cast<float>(a.Number(0)), static_cast<float>(a.Number(1))});
                               }});
    commands.Register("stop", {{}, [](ScriptHost&, const ScriptArgs&) {
                                   engine::Joystick* joystick = engine::Joystick::Active();
                                   if (!joystick) {
                                       engine::Console::Warning("stop: there is no joystick to let go of");
                                       return;
                                   }
                                   joystick->ClearOverride();
                               }});
    commands.Register("click", {{ScriptArg::Word("ID")}, [](ScriptHost&, const ScriptArgs& a) {
                                    engine::Button* button = engine::UI::FindButton(a.Text(0));
                                    if (!button) {
                                        engine::Console::Warning("click " + a.Text(0) + ": there is no active button with this id");
                                    } else if (!engine::UI::Click(*button)) {
                                        engine::Console::Warning("click " + a.Text(0) +
                                                                 ": the button took no click (not interactable, or its "
                                                                 "canvas takes no pointers)");
                                    }
                                }});
    commands.Register("key", {{ScriptArg::Word("NAME", CheckKeyName)}, [](ScriptHost&, const ScriptArgs& a) {
                                  // Pressed and released before the next frame: down in it, up in the one after.
                                  engine::Key key = *engine::KeyFromName(a.Text(0));
                                  engine::Input::SetKey(key, true);
                                  engine::Input::SetKey(key, false);
                              }});
    commands.Register("touch", {{ScriptArg::Number("X"), ScriptArg::Number("Y"), ScriptArg::Choice({"down", "move", "up"})},
                                [](ScriptHost&, const ScriptArgs& a) {
                                    engine::Vec2 p{static_cast<float>(a.Number(0)), static_cast<float>(a.Number(1))};
                                    const std::string& phase = a.Text(2);
                                    if (phase == "down") engine::Input::BeginTouch(ScriptFinger, p);
                                    else if (phase == "move") engine::Input::MoveTouch(ScriptFinger, p);
                                    else engine::Input::EndTouch(ScriptFinger);
                                }});
    // A person's tap on the privacy popup's accept button (kept for the popup if it is not up yet).
    commands.Register("consent", {{ScriptArg::Choice({"accept"})},
                                  [](ScriptHost&, const ScriptArgs&) { platform::PrivacyPopup::Accept(); }});
    commands.Register("pause", {{}, [](ScriptHost& host, const ScriptArgs&) { host.Pause(); }});
    commands.Register("resume", {{}, [](ScriptHost& host, const ScriptArgs&) { host.Resume(); }});
    commands.Register("sleep", {{ScriptArg::NonNegative("S")}, [](ScriptHost& host, const ScriptArgs& a) {
                                    host.GetEngine().GetWallClock().Jump(a.Number(0));
                                }});
    // The world replaces this once there are tiles to go to.
    commands.Register("teleport", {{ScriptArg::Word("TILE_ID")}, [](ScriptHost&, const ScriptArgs& a) {
                                       engine::Console::Warning("teleport " + a.Text(0) + ": there is no world to teleport in");
                                   }});
    commands.Register("quit", {{}, [](ScriptHost& host, const ScriptArgs&) { host.Quit(); }});
}
