#pragma once
#include <filesystem>

namespace engine {

class SaveStore {
public:
    explicit SaveStore(std::filesystem::path /*folder*/) {}
};

}  // namespace engine
