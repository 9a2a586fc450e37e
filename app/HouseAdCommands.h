#pragma once

class ScriptCommands;

// House ads from a script:
//   house show interstitial|rewarded|banner [PLACEMENT]   asks the cross-promotion service for
//       an ad and shows it, as an integrator would (a banner shown replaces the one before)
//   house square show|click|hide [PLACEMENT]              the embedded square in a host of its own
// A command with nothing to act on is a warning; `ad` and `banner` act on house ads on the
// screen as on the networks' (app/AdCommands.h).
void RegisterHouseAdCommands(ScriptCommands& commands);
// Lets go of the ads the script holds: their session is over (a reset starts another engine).
void ForgetHeldHouseAds();
