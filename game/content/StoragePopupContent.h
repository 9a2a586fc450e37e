#pragma once

class SceneValues;
class StoragePopUpController;

// The storage upgrade popup (one for the scene): a row per helper, the capacity row and the close
// button. Buttons by id: "storage_helper1".."storage_helper3" and "storage_capacity" pay coins,
// the same ids with "_rv" play a video, "storage_close" closes.
StoragePopUpController& BuildStoragePopup(const SceneValues& play);
