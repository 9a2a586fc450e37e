#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The entries of one group of the game configuration, one table per kind. A kind's table exists
// only once an entry of it was added: looking up a kind the group has no entry of at all throws
// std::out_of_range, a missing key in an existing kind logs and answers 0 or none.
class ConfigGroup {
public:
    void AddInt(const std::string& key, int value);
    void AddFloat(const std::string& key, float value);
    void AddString(const std::string& key, std::string value);

    int GetInt(std::string_view key) const;
    float GetFloat(std::string_view key) const;
    std::optional<std::string> GetString(std::string_view key) const;

private:
    template <class T>
    using Table = std::map<std::string, T, std::less<>>;

    std::unique_ptr<Table<int>> _intTable;
    std::unique_ptr<Table<float>> _floatTable;
    std::unique_ptr<Table<std::string>> _stringTable;
};
