/*
 * Search floods outward from the start and records, for each walked cell, the cell it was reached
 * from and its distance. DistanceTo and PathTo then answer from that record through Entry, without
 * searching again. They reflect the last Search, so it has to be run anew when the start or the
 * walkable cells change.
 */
#include "app/BotRoute.h"

#include <array>
#include <deque>

namespace {
constexpr std::array<Vector2Int, 4> Steps = {{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
}

void BotRoute::Search(Vector2Int start, const Walkable& walkable, int maxCells) {
    _start = start;
    _walked.clear();
    _walked[start] = Node{start, 0};
    std::deque<Vector2Int> open{start};
    while (!open.empty() && static_cast<int>(_walked.size()) < maxCells) {
        Vector2Int cell = open.front();
        open.pop_front();
        int distance = _walked[cell].distance;
        for (Vector2Int step : Steps) {
            Vector2Int next{cell.x + step.x, cell.y + step.y};
            // Breadth-first order makes the first visit the shortest, so a walked cell is never
            // overwritten.
            if (_walked.count(next) || !walkable(next)) continue;
            _walked[next] = Node{cell, distance + 1};
            open.push_back(next);
        }
    }
}

std::optional<Vector2Int> BotRoute::Entry(Vector2Int cell) const {
    if (_walked.count(cell)) return cell;
    std::optional<Vector2Int> best;
    int bestDistance = 0;
    for (Vector2Int step : Steps) {
        Vector2Int from{cell.x + step.x, cell.y + step.y};
        auto it = _walked.find(from);
        if (it == _walked.end()) continue;
        // On equal distances the earlier direction in Steps wins.
        if (!best || it->second.distance < bestDistance) {
            best = from;
            bestDistance = it->second.distance;
        }
    }
    return best;
}

int BotRoute::DistanceTo(Vector2Int cell) const {
    std::optional<Vector2Int> entry = Entry(cell);
    if (!entry) return -1;
    int distance = _walked.at(*entry).distance;
    // A locked goal beside a cell at distance 4 is 5 steps away.
    return *entry == cell ? distance : distance + 1;
}

std::optional<std::vector<Vector2Int>> BotRoute::PathTo(Vector2Int cell) const {
    std::optional<Vector2Int> entry = Entry(cell);
    if (!entry) return std::nullopt;
    std::vector<Vector2Int> path;
    if (!(*entry == cell)) path.push_back(cell);
    // Walks back from the entry to the start, which is left out; the reversal below puts the goal
    // last. A goal equal to the start gives an empty path.
    for (Vector2Int at = *entry; !(at == _start); at = _walked.at(at).cameFrom) path.push_back(at);
    return std::vector<Vector2Int>(path.rbegin(), path.rend());
}
