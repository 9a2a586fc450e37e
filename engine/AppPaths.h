#pragma once
#include <filesystem>

namespace engine {

// The application's folders.
class AppPaths {
public:
    AppPaths(std::filesystem::path dataDir, std::filesystem::path resourcesDir)
        : _data(std::move(dataDir)), _resources(std::move(resourcesDir)) {}
    const std::filesystem::path& PersistentData() const { return _data; }
    const std::filesystem::path& ResourcesRoot() const { return _resources; }

private:
    std::filesystem::path _data;
    std::filesystem::path _resources;
};

}  // namespace engine
