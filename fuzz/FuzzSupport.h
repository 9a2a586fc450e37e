#pragma once
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <unistd.h>

#include "engine/Console.h"
#include "engine/Engine.h"

namespace fuzz {

inline std::string_view Text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// One engine for the whole run, with a data folder of its own that each input starts empty;
// the console stays quiet so the fuzzer's speed is not spent on logging.
class Sandbox {
public:
    static Sandbox& Get() {
        // Never destroyed: the engine's statics may be gone by the time the process exits.
        static Sandbox* sandbox = new Sandbox;
        return *sandbox;
    }
    engine::Engine& Engine() { return *_engine; }
    const std::filesystem::path& Folder() const { return _folder; }

    // Empties the data folder.
    void Clear() {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(_folder, ec)) std::filesystem::remove_all(entry.path(), ec);
    }
    void Write(const std::string& name, std::string_view content) {
        std::FILE* f = std::fopen((_folder / name).c_str(), "wb");
        if (!f) return;
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }

private:
    Sandbox() {
        _folder = std::filesystem::temp_directory_path() / ("popit-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_folder);
        engine::EngineConfig config;
        config.dataDir = _folder;
        config.resourcesDir = POPIT_SOURCE_DIR "/resources";
        _engine = std::make_unique<engine::Engine>(config);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Get()._folder, ec);
        });
    }

    std::filesystem::path _folder;
    std::unique_ptr<engine::Engine> _engine;
};

}  // namespace fuzz
