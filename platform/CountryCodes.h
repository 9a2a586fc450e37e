#pragma once
#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// The countries a device's utility plugin reports by three-letter code, with the two-letter code
// the app uses for each. The device answers the three-letter form; the app maps it back.
class CountryCodes {
public:
    static constexpr size_t Count = 126;
    // Three letters to two ("TAJ" to "TJ"); empty when the code is not in the table.
    static std::string TwoLetter(std::string_view threeLetter);
    // Two letters to three; the two letters themselves when they are not in the table.
    static std::string ThreeLetter(std::string_view twoLetter);
    static const std::array<std::pair<std::string_view, std::string_view>, Count>& Table();
};

}  // namespace platform
