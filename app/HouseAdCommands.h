#pragma once

class ScriptCommands;

// House ads from a script:
//   house show interstitial|rewarded|banner [PLACEMENT]   asks the cross-promotion service for
//       an ad and shows it, as an integrator would (a banner shown replaces the one before)
//   house square show|click|hide [PLACEMENT]              the embedded square in a host of its own
//   ad click | ad close                                   a tap on the full-screen house ad, or on
//                                                         its close button once it is offered
//   banner click                                          a tap on the house banner
// A command with nothing to act on is a warning.
void RegisterHouseAdCommands(ScriptCommands& commands);
