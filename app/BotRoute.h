#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "game/data/Vector2Int.h"
#include "game/world/WorldMaps.h"

// The bot's own route planning over the tile grid: a breadth-first search across edge neighbours
// from the player's cell. A goal need not be walkable itself (a locked tile is paid for from next
// to it): it counts as reached one step past its nearest walked neighbour.
class BotRoute {
public:
    using Walkable = std::function<bool(Vector2Int)>;

    // Forgets the last search. At most maxCells cells are walked, so a malformed world cannot
    // make one search unbounded.
    void Search(Vector2Int start, const Walkable& walkable, int maxCells = 4096);

    // Steps from the start to the cell, -1 when it cannot be reached (or entered from a neighbour).
    int DistanceTo(Vector2Int cell) const;
    // The cells after the start up to and including the goal; none when it cannot be reached.
    std::optional<std::vector<Vector2Int>> PathTo(Vector2Int cell) const;
    Vector2Int Start() const { return _start; }

private:
    // The walked cell a goal is entered from: itself when walked, else its nearest walked neighbour.
    std::optional<Vector2Int> Entry(Vector2Int cell) const;

    struct Node {
        Vector2Int cameFrom;
        int distance = 0;
    };
    Vector2Int _start;
    CoordsMap<Node> _walked;
};
