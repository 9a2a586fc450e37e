#pragma once
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "framework/core/ExceptionTypes.h"

namespace Strova::Utility {

// Depth first: every item after its dependencies, ties in source order. A dependency cycle throws
// InvalidOperationException "Cyclic dependency found on item '<name>'" when throwOnCycle is set
// (otherwise the cycle is broken where it was found).
template <class T>
std::vector<T> TopologicalSort(const std::vector<T>& source, const std::function<std::vector<T>(const T&)>& dependencies,
                               bool throwOnCycle, const std::function<std::string(const T&)>& name = {}) {
    std::vector<T> sorted;
    std::set<T> visited;
    std::function<void(const T&)> visit = [&](const T& item) {
        if (visited.count(item)) {
            if (throwOnCycle && std::find(sorted.begin(), sorted.end(), item) == sorted.end())
                throw InvalidOperationException("Cyclic dependency found on item '" + (name ? name(item) : std::string()) + "'");
            return;
        }
        visited.insert(item);
        for (const T& dependency : dependencies(item)) visit(dependency);
        sorted.push_back(item);
    };
    for (const T& item : source) visit(item);
    return sorted;
}

}  // namespace Strova::Utility
