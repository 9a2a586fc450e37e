/*
 * Does all its work inside StartTask, so the sequence moves on within that call.
 */
#include "game/boot/GameDataLoader.h"

#include "game/data/GameData.h"
#include "game/data/GameSaver.h"

void GameDataLoader::StartTask() {
    GameSaver::Instance();
    GameData::Instance().LoadData();
    OnTaskDone.Raise();
}
