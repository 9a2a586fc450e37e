#pragma once
#include <string>
#include <vector>

// Checks the app data of the running engine against the rules the game's algorithms rely on
// (a table that breaks one fails here, not at a player's boot). Returns one line per violation.
std::vector<std::string> CheckContent();
