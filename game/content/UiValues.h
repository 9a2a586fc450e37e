#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/Ease.h"
#include "engine/Json.h"
#include "engine/Math.h"

// Editor-set values of the UI content: a JSON resource ("Scene/ui") read by the builders. A value
// that is missing or of the wrong kind is a content error: it is logged, naming the value, and the
// builder's fallback is used, so a broken file never stops the game.
class UiValues {
public:
    // The resource's JSON object; an empty one (and a logged error) when missing or invalid.
    static UiValues Load(std::string_view resourcePath);

    // The member object; an empty one (and a logged error) when absent.
    UiValues At(std::string_view key) const;
    bool Has(std::string_view key) const;

    float Float(std::string_view key, float fallback) const;
    int Int(std::string_view key, int fallback) const;
    std::string Text(std::string_view key, std::string_view fallback) const;
    engine::Ease EaseOf(std::string_view key, engine::Ease fallback) const;
    // [x, y]
    engine::Vec2 Vec2Of(std::string_view key, engine::Vec2 fallback) const;
    // [r, g, b, a]
    engine::Color ColorOf(std::string_view key, engine::Color fallback) const;
    const engine::Json* Find(std::string_view key) const;

    const std::string& Where() const { return _where; }

private:
    UiValues(std::shared_ptr<const engine::Json> root, const engine::Json* node, std::string where)
        : _root(std::move(root)), _node(node), _where(std::move(where)) {}
    void Missing(std::string_view key, std::string_view kind) const;

    std::shared_ptr<const engine::Json> _root;  // keeps _node alive
    const engine::Json* _node;
    std::string _where;
};
