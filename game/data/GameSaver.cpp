#include "game/data/GameSaver.h"

#include "game/data/GameData.h"

void GameSaver::Save() {
    OnBeforeSave.Raise();
    GameData::Instance().SaveData();
}

void GameSaver::Delete() {
    GameData::Instance().DeleteData();
    noSave = true;
}

void GameSaver::OnAppPause(bool) {
    if (!noSave) Save();
}

void GameSaver::OnAppQuit() {
    if (!noSave) Save();
}
