#pragma once

namespace engine {
class SceneObject;
}
class NPCMessageUI;
class ShopWorldUI;
class StorageWorldUI;

// World labels for the building and helper templates. Each is a child of the given object,
// standing above it, with a world-space canvas scaled to world units; its values come from
// "Scene/ui" under "labels".

// Three goods icons with their prices; the shop fills them (ShopWorldUI::Initialize).
ShopWorldUI& BuildShopLabel(engine::SceneObject& shop);
// The fill slider, "held/capacity" twice and three rows of held goods.
StorageWorldUI& BuildStorageLabel(engine::SceneObject& storage);
// The helper's "Storage full!" bubble; the helper shows its object while it waits.
NPCMessageUI& BuildNPCMessage(engine::SceneObject& helper);
