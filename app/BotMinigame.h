#pragma once
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

class FidgetBean;
class FidgetSoap;
class FidgetSpinner;
class Minigame;
class MinigameUIController;

// Plays the minigame the player stands at as a person does: a tap on the HUD's start button, then
// one finger: flicking the spinner round its mount and letting go, watching it spin down before
// the next flick; tapping each bean of the pod that is still in; dragging the soap's knife behind
// a slice, through it and back, slice after slice. Leaves through the overlay's button when the
// game goes nowhere.
// Driven once a frame, after the frame: what it writes is the finger of the next one.
class BotMinigame {
public:
    enum class State { Idle, Playing, Won, Left };

    // Whether the bot knows how this game is played.
    static bool CanPlay(const Minigame& game);
    // The tap on the start button the HUD shows for this game. False (with Problem() saying why)
    // when there is no such button to tap or no way to play the game.
    bool Start(MinigameUIController& ui, Minigame& game, double now);
    // The next move of the finger; Won or Left once it is over (then Idle again).
    State Frame(double now, double deltaTime);
    bool IsPlaying() const { return _phase != Phase::Idle; }
    const std::string& Problem() const { return _problem; }
    // "3/14 turns", for the bot's task line.
    std::string Progress() const;

    // How the finger moves: degrees round the mount per second while flicking, and for how long.
    static constexpr float FlickSpeed = 1800;
    static constexpr double FlickSeconds = 0.3;
    // The game must be under way this soon after the tap, and by default over this soon after it.
    static constexpr double StartWithin = 5;
    static constexpr double FinishWithin = 45;
    // Seconds of play without a win before the game is left (a player's patience).
    void SetPatience(double seconds) { _patience = seconds; }

private:
    enum class Phase { Idle, WaitForGame, Flick, Watch, Tap, Drag };

    // Where the finger is at the angle round the mount's place on the screen; false when the
    // mount or the camera is gone.
    bool FingerAt(float degrees, engine::Vec2& screen) const;
    void LiftFinger();
    State BeanFrame(double now);
    State SoapFrame(double now, double deltaTime);
    // The screen point of a point in the knife's parent space, through the ground plane.
    bool KnifeFinger(engine::Vec3 local, engine::Vec2& screen) const;
    void PlanStrokes();
    State Leave(const std::string& why);
    State Finish(State result);

    Phase _phase = Phase::Idle;
    engine::Ref<MinigameUIController> _ui;
    engine::Ref<Minigame> _game;
    engine::Ref<FidgetSpinner> _spinner;
    engine::Ref<FidgetBean> _bean;
    engine::Ref<FidgetSoap> _soap;
    // The soap: the knife's places to drag it through, in the knife's parent space, and where the
    // finger went down.
    std::vector<engine::Vec3> _strokes;
    size_t _stroke = 0;
    engine::Vec3 _fingerLocal;
    engine::Vec3 _pressLocal;
    int _passes = 0;
    std::string _problem;
    double _patience = FinishWithin;
    double _startedAt = 0;
    double _fingerChangedAt = 0;  // when the finger last went down or up
    float _angle = 0;
    bool _fingerDown = false;
    int _flicks = 0;
};
