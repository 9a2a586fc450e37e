#pragma once
#include <filesystem>

namespace engine {

class Resources {
public:
    explicit Resources(std::filesystem::path /*root*/) {}
};

}  // namespace engine
