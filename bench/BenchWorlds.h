#pragma once
// The resources folders the world benchmarks run on. `--resources=DIR` (repeatable) names them;
// without it they run on the shipped folder and on the generated 4x and 16x worlds when those
// were built (`cmake --build <dir> --target worlds`).
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct BenchWorld {
    std::string name;  // "shipped", or the folder's name
    std::filesystem::path resources;
};

inline std::vector<BenchWorld> TakeBenchWorlds(int& argc, char** argv) {
    namespace fs = std::filesystem;
    std::vector<BenchWorld> worlds;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        constexpr const char* Flag = "--resources=";
        if (std::strncmp(argv[i], Flag, std::strlen(Flag)) == 0) {
            fs::path dir = argv[i] + std::strlen(Flag);
            worlds.push_back({dir.filename().empty() ? dir.parent_path().filename().string() : dir.filename().string(), dir});
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    if (!worlds.empty()) return worlds;
    worlds.push_back({"shipped", fs::path(POPIT_SOURCE_DIR) / "resources"});
    for (const char* scale : {"4x", "16x"}) {
        fs::path dir = fs::path(POPIT_BINARY_DIR) / "worlds" / scale;
        if (fs::exists(dir / "TileData" / "tile_data.csv")) worlds.push_back({scale, dir});
    }
    return worlds;
}

// main() for a world benchmark: one run of each registered function per world.
using WorldBenchmark = std::function<void(benchmark::State&, const std::filesystem::path&)>;
inline int RunWorldBenchmarks(int argc, char** argv,
                              const std::vector<std::pair<std::string, std::function<benchmark::internal::Benchmark*(
                                                                           benchmark::internal::Benchmark*)>>>& setups,
                              const std::vector<WorldBenchmark>& functions) {
    std::vector<BenchWorld> worlds = TakeBenchWorlds(argc, argv);
    for (size_t f = 0; f < functions.size(); ++f)
        for (const BenchWorld& world : worlds) {
            WorldBenchmark run = functions[f];
            std::filesystem::path dir = world.resources;
            auto* b = benchmark::RegisterBenchmark((setups[f].first + "/" + world.name).c_str(),
                                                   [run, dir](benchmark::State& state) { run(state, dir); });
            setups[f].second(b);
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
