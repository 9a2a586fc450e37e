/*
 * Keeps the table of script commands, checks a line's words against it, and defines the built-in
 * commands. Script parsing calls Find and Check for each line before the run; later a command's
 * run function gets the same words as ScriptArgs and acts on the engine or on the ScriptHost. The
 * run functions rely on that earlier Check: they convert numbers, keys and tile ids without
 * testing them again. What can only be known during the run, such as whether a button or tile
 * exists, is tested there and ends in a console warning, not in a stopped script.
 */
#include "app/ScriptCommands.h"

#include <stdexcept>

#include "engine/Button.h"
#include "engine/Cameras.h"
#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/Input.h"
#include "engine/Joystick.h"
#include "engine/Key.h"
#include "engine/SceneObject.h"
#include "engine/Scenes.h"
#include "engine/UI.h"
#include "engine/VirtualCamera.h"
#include "engine/WallClock.h"
#include "engine/Scenes.h"
#include "game/play/PlayerController.h"
#include "game/world/IslandTile.h"
#include "game/world/World.h"
#include "platform/PrivacyPopup.h"

// Written as a negated >= so that a NaN is refused along with negative numbers, since each
// comparison with NaN is false. MaxSeconds itself is accepted; anything above it comes back
// without a value but with tooLong set, so callers can give that case its own message.
ParsedSeconds ParseSeconds(std::string_view text) {
    auto v = engine::ParseDouble(text);
    if (!v || !(*v >= 0)) return {};
    if (*v > MaxSeconds) return {std::nullopt, true};
    return {*v, false};
}

std::string BeyondTheClocks() {
    return "is beyond what the clocks hold (at most " + engine::DoubleToString(MaxSeconds) +
           " seconds, ten thousand years)";
}

// Throws instead of returning a default: a word that is no number here means the command's
// signature and its run function disagree. A missing index throws too, from at().
double ScriptArgs::Number(size_t i) const {
    auto v = engine::ParseDouble(_words.at(i));
    if (!v) throw std::logic_error("script argument " + std::to_string(i) + " is not a number");
    return *v;
}

// A second registration under the same name replaces the first. A pointer from Find stays valid,
// as map nodes do not move, but it then shows the new command.
void ScriptCommands::Register(const std::string& name, ScriptCommand command) {
    _commands[name] = std::move(command);
}

const ScriptCommand* ScriptCommands::Find(const std::string& name) const {
    auto it = _commands.find(name);
    return it == _commands.end() ? nullptr : &it->second;
}

// The map keeps its keys sorted, so the names come out in alphabetical order, not in the order of
// registration.
std::vector<std::string> ScriptCommands::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, command] : _commands) names.push_back(name);
    return names;
}

// A usage text of the command's own wins; otherwise the line is built from the arguments, giving
// "touch X Y down|move|up" for touch. An unknown name comes back as it is.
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

// Reports the first misfit only. A command's own check replaces everything below it, the count of
// words included, so such a command must test the count itself.
std::string ScriptCommands::Check(const std::string& name, const std::vector<std::string>& words) const {
    const ScriptCommand* c = Find(name);
    if (!c) return "unknown command '" + name + "'";
    if (c->check) return c->check(words);
    // With this test passed, words[i] and args[i] below always exist together. The message reads
    // "sleep takes 1 argument, not 2" or "stop takes 0 arguments, not 1".
    if (words.size() != c->args.size()) {
        return name + " takes " + std::to_string(c->args.size()) + " argument" + (c->args.size() == 1 ? "" : "s") +
               ", not " + std::to_string(words.size());
    }
    for (size_t i = 0; i < words.size(); ++i) {
        const ScriptArg& a = c->args[i];
        const std::string& w = words[i];
        switch (a.kind) {
            case ScriptArg::Kind::Word:
                // A Word argument without a check accepts any word; a click id is one, since its
                // button may not exist until the script runs.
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
            case ScriptArg::Kind::Seconds: {
                ParsedSeconds s = ParseSeconds(w);
                // Must come before the value test: a too long time has no value either and would
                // be reported as not being a number.
                if (s.tooLong) return a.name + " " + w + " " + BeyondTheClocks();
                if (!s.value) return a.name + " must be a number of seconds from 0 up, not '" + w + "'";
                break;
            }
            case ScriptArg::Kind::Choice: {
                bool known = false;
                std::string all;
                // Goes on after a match so that the message can list all choices: "'tap' is not
                // one of down|move|up".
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

// Refusing unknown names while the script is parsed is what lets the key command dereference
// KeyFromName's result.
std::string CheckKeyName(const std::string& word) {
    return engine::KeyFromName(word) ? std::string() : "unknown key '" + word + "'";
}

// Script touches are one finger.
constexpr int ScriptFinger = 0;

// Tests only that the word is a whole number; whether a tile has that id is known only once the
// world is generated, so Teleport looks for it.
std::string CheckTileId(const std::string& word) {
    return engine::ParseInt(word) ? std::string() : "TILE_ID must be a whole number, not '" + word + "'";
}

// Puts the player at the centre of a visible tile (on a locked one that is its purchase slot), as
// a teleport would: the cameras following the player jump with it instead of sliding after it.
void Teleport(const std::string& word) {
    // Returns nothing, so "return say(...)" both warns and leaves. All the refusals come before
    // the player is touched, so a failed teleport changes nothing.
    auto say = [&word](const std::string& why) { engine::Console::Warning("teleport " + word + ": " + why); };
    engine::Scenes& scenes = engine::Scenes::Current();
    World* world = scenes.FindObjectOfType<World>();
    if (!world || !world->IsGenerated) return say("there is no world to teleport in");
    // Dereferenced without a test because CheckTileId has already accepted the word.
    const int id = *engine::ParseInt(word);
    IslandTile* tile = nullptr;
    for (IslandTile* t : world->Tiles())
        if (t->id == id) tile = t;
    if (!tile) return say("there is no tile with this id");
    const IslandTile::State state = tile->GetState();
    if (state != IslandTile::State::Locked && state != IslandTile::State::Unlocked)
        return say("the tile is hidden");
    engine::SceneObject* player = scenes.FindWithTag(PlayerController::PlayerTag);
    if (!player) return say("there is no player to teleport");

    engine::Transform& body = player->GetTransform();
    // Has to be read before SetPosition, as the cameras need the distance moved.
    const engine::Vec3 from = body.Position();
    engine::Vec3 to = world->GetPosition(tile->Coords);
    // The player keeps its own height, whatever height the tile has. From (1, 0.5, 2) to a tile at
    // (10, 0, 20) it lands on (10, 0.5, 20), and the cameras are told (9, 0, 18).
    to.y = from.y;
    body.SetPosition(to);
    for (engine::VirtualCamera* camera : engine::Cameras::Current().EnabledVirtualCameras())
        camera->OnTargetObjectWarped(*player, to - from);
}

}  // namespace

// Each entry pairs a signature, which Check and Usage read, with the function run at the line's
// time. Changing a signature means changing the argument indexes its function uses.
void RegisterBuiltInCommands(ScriptCommands& commands) {
    commands.Register("move", {{ScriptArg::Number("X"), ScriptArg::Number("Y")}, [](ScriptHost&, const ScriptArgs& a) {
                                   // Looked up at each run and not kept, since the active joystick
                                   // can change or be absent. The direction is passed on as given,
                                   // without limiting its length; the stop command clears it.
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
                                    // A missing button and one that refuses the click are told
                                    // apart, so a failing script shows which of the two it met.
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
    // X and Y are required for "up" too, although only the finger is used there: "touch 0 0 up"
    // ends the touch wherever it is.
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
    // Pause and resume go through the host, because it is the host that decides whether frames
    // run.
    commands.Register("pause", {{}, [](ScriptHost& host, const ScriptArgs&) { host.Pause(); }});
    commands.Register("resume", {{}, [](ScriptHost& host, const ScriptArgs&) { host.Resume(); }});
    // The focus alone, without a pause (a dialog of the system over the app).
    commands.Register("focus", {{ScriptArg::Choice({"lost", "gained"})}, [](ScriptHost& host, const ScriptArgs& a) {
                                    // Check lets through only "lost" and "gained", so whatever is
                                    // not "gained" is "lost".
                                    host.GetEngine().SendAppFocus(a.Text(0) == "gained");
                                }});
    // Moves the wall clock and runs no frames. The Seconds kind keeps S between 0 and MaxSeconds,
    // so the jump cannot go backwards.
    commands.Register("sleep", {{ScriptArg::Seconds("S")}, [](ScriptHost& host, const ScriptArgs& a) {
                                    host.GetEngine().GetWallClock().Jump(a.Number(0));
                                }});
    commands.Register("teleport", {{ScriptArg::Word("TILE_ID", CheckTileId)},
                                   [](ScriptHost&, const ScriptArgs& a) { Teleport(a.Text(0)); }});
    // With Runner as the host this only sets a flag; the command returns before the run winds
    // down.
    commands.Register("quit", {{}, [](ScriptHost& host, const ScriptArgs&) { host.Quit(); }});
}
