#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/FileIO.h"
#include "framework/core/Application.h"
#include "tests/common/TempDir.h"

// An engine over fresh data and resource folders, with the engine console captured. Tests write
// the files they need (a "Core/config" of their own) before Start().
class FrameworkFixture {
public:
    FrameworkFixture() {
        std::filesystem::create_directories(DataDir());
        std::filesystem::create_directories(ResourcesDir());
        engine::Console::StartCapture();
    }
    ~FrameworkFixture() {
        _engine.reset();
        engine::Console::StopCapture();
    }
    FrameworkFixture(const FrameworkFixture&) = delete;
    FrameworkFixture& operator=(const FrameworkFixture&) = delete;

    std::filesystem::path DataDir() const { return _root.Path() / "data"; }
    std::filesystem::path ResourcesDir() const { return _root.Path() / "resources"; }

    void WriteResource(const std::string& relative, const std::string& content) {
        engine::WriteFileAtomically(ResourcesDir() / relative, content);
    }
    void WriteConfig(const std::string& json) { WriteResource("Core/config.json", json); }

    engine::Engine& Start() {
        engine::EngineConfig config;
        config.dataDir = DataDir();
        config.resourcesDir = ResourcesDir();
        _engine = std::make_unique<engine::Engine>(config);
        Strova::Application::CacheRuntimeValues();
        return *_engine;
    }
    // Ends the engine and starts another over the same folders (a later app start).
    engine::Engine& Restart() {
        _engine.reset();
        return Start();
    }
    engine::Engine& Engine() { return *_engine; }

private:
    TempDir _root;
    std::unique_ptr<engine::Engine> _engine;
};
