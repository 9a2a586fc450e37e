#pragma once
#include "game/boot/ILoadingTask.h"

// Loads the saved totals, making sure the saver exists first.
class GameDataLoader : public ILoadingTask {
public:
    void StartTask() override;
    std::string Name() const override { return "GameDataLoader"; }
};
