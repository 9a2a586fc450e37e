#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/FileIO.h"
#include "engine/MainThread.h"
#include "engine/WallClock.h"
#include "framework/assets/AssetsService.h"
#include "framework/assets/AssetsTypes.h"
#include "framework/core/Core.h"
#include "platform/DeviceProfile.h"
#include "platform/FakeHttpTransport.h"
#include "platform/HttpClient.h"
#include "platform/Sleeper.h"
#include "platform/ThreadStarter.h"
#include "tests/framework/core/FrameworkFixture.h"

namespace assetstest {

// An engine over fresh folders whose HTTP goes to a fake server on queued threads with instant
// sleeps (nothing runs until Pump), or to real threads when a test needs a transfer and its
// watchdog to run side by side.
class AssetsFixture : public FrameworkFixture {
public:
    std::shared_ptr<platform::FakeHttpTransport> fake;
    std::shared_ptr<platform::QueuedThreadStarter> queued = std::make_shared<platform::QueuedThreadStarter>();

    explicit AssetsFixture(std::shared_ptr<platform::ISleeper> sleeper = std::make_shared<platform::InstantSleeper>(),
                           std::shared_ptr<platform::IThreadStarter> threads = nullptr)
        : fake(std::make_shared<platform::FakeHttpTransport>(sleeper)), _sleeper(std::move(sleeper)), _threads(std::move(threads)) {
        platform::DeviceProfile::ResetCurrent();
    }
    ~AssetsFixture() {
        if (Strova::Core::IsInitialized()) Strova::Core::ShutDown(true);
        platform::DeviceProfile::ResetCurrent();
    }

    engine::Engine& StartEngine() {
        engine::Engine& e = Start();
        e.SetWallClock(std::make_unique<engine::SimulatedWallClock>(
            engine::DateTime::FromLocal(2026, 1, 10, 12, 0, 0), [&e] { return e.GetClock().UnscaledMicros(); }));
        platform::HttpClient::SetCurrent(
            std::make_shared<platform::HttpClient>(fake, _threads ? _threads : queued, _sleeper));
        return e;
    }

    // Core with the given "CoreAssets" node and the assets service in its slot.
    std::shared_ptr<Strova::Assets::AssetsService> StartService(const std::string& coreAssets, bool throwExceptions = true) {
        WriteConfig(std::string(R"({"servicesFacade": {"servicesConfig": {"assetsServiceType": "Strova.Assets.AssetsService"}},)") +
                    R"("diagnostics": {"throwExceptions": )" + (throwExceptions ? "true" : "false") + "}," +
                    R"("CoreAssets": )" + coreAssets + "}");
        if (!engine::Engine::HasCurrent()) StartEngine();
        Strova::Core::AutoStart();
        return Strova::Core::GetService<Strova::Assets::AssetsService>();
    }

    // Runs the queued workers, then a frame (which delivers what they posted to the main thread).
    void Pump(int frames = 1) {
        queued->RunAll();
        for (int i = 0; i < frames; ++i) Engine().Step();
    }

    std::filesystem::path Data(const std::string& relative) const { return DataDir() / relative; }
    void WriteData(const std::string& relative, const std::string& content) {
        engine::WriteFileAtomically(Data(relative), content);
    }
    std::string ReadData(const std::string& relative) const { return engine::ReadFile(Data(relative)).value_or("<missing>"); }
    bool DataExists(const std::string& relative) const { return std::filesystem::exists(Data(relative)); }

    // A PNG of w × h pixels.
    static std::string Png(int w = 2, int h = 2);

private:
    std::shared_ptr<platform::ISleeper> _sleeper;
    std::shared_ptr<platform::IThreadStarter> _threads;
};

platform::FakeHttpResponse Answer(int status, std::string body = {}, std::string contentType = {});

}  // namespace assetstest
