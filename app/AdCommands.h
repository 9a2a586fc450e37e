#pragma once

class ScriptCommands;

// `ad close|click`: the close button of, or a tap on, the full-screen ad on the screen (a
// network's or a house ad); `banner show|hide`: what an integrator's show and hide of the banner
// do; `banner click`: a tap on the banner on the screen. With nothing to act on, each is a warning.
void RegisterAdCommands(ScriptCommands& commands);
