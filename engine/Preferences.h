#pragma once
#include <filesystem>

namespace engine {

class Preferences {
public:
    explicit Preferences(std::filesystem::path /*file*/) {}
};

}  // namespace engine
