#pragma once
#include <filesystem>
#include <memory>
#include <string>

namespace Strova::Utility {

// A TrueType font file, asked only which characters it has glyphs for.
class Font {
public:
    // Null when the file is missing or is not a font.
    static std::shared_ptr<Font> Load(const std::filesystem::path& file);
    ~Font();

    const std::string& Name() const { return _name; }
    bool HasCharacter(char32_t c) const;

private:
    struct Info;
    Font() = default;
    std::string _name;
    std::string _data;
    std::unique_ptr<Info> _info;
};

}  // namespace Strova::Utility
