#pragma once

class ScriptCommands;

// `ad close|click`: the close button or a tap on the full-screen ad the network shows;
// `banner show|hide|click`: what an integrator's show and hide of the banner do, and a tap on it.
// With nothing to act on, each is a warning.
void RegisterAdCommands(ScriptCommands& commands);
