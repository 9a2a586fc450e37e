/*
 * Checks the core helpers against fixed expectations: text casing, right-to-left detection, the
 * throw-or-log error switch, MD5, font lookup and timing. Most text and digest tests walk a table
 * of inputs and expected outputs. The error switch, the console capture and the default font are
 * reached through static calls and outlive a single call, so the tests that change them set them
 * back. Log checks open a capture before the call under test and close it before they look for the
 * text.
 */
#include <gtest/gtest.h>

#include "engine/Console.h"
#include "framework/core/ExceptionTypes.h"
#include "framework/core/Exceptions.h"
#include "framework/core/utility/CryptographyUtility.h"
#include "framework/core/utility/Font.h"
#include "framework/core/utility/FontUtility.h"
#include "framework/core/utility/Performance.h"
#include "framework/core/utility/TextUtility.h"

using namespace Strova;
using namespace Strova::Utility;
using engine::Console;
using engine::LogLevel;

namespace {
// Sets the error switch for one test and puts it back on.
struct SwitchScope {
    explicit SwitchScope(bool throwExceptions) {
        Exceptions::Initialize(Data::PropertyTree(engine::Json{{"throwExceptions", throwExceptions}}));
    }
    // An empty argument brings back the default, which is throwing. As this is a destructor, it
    // also runs when an exception leaves the scope early.
    ~SwitchScope() { Exceptions::Initialize(std::nullopt); }
};
}  // namespace

TEST(TextUtility, CaseFormats) {
    struct Case {
        const char* in;
        TextCaseFormat format;
        const char* out;
    };
    // The ß must stay one letter in upper case, so a mapping that turns it into SS would fail
    // here. In title case a hyphen starts a new word but an apostrophe does not: "don't-stop"
    // becomes "Don't-Stop". Capitals inside a word are lowered first, so "hELLO" gives "Hello".
    const Case cases[] = {
        {"MiXeD", TextCaseFormat::Raw, "MiXeD"},
        {"straße élan", TextCaseFormat::UpperCase, "STRAßE ÉLAN"},
        {"ÀÉÎ Text", TextCaseFormat::LowerCase, "àéî text"},
        {"hELLO wORLD. gOOD bYE.", TextCaseFormat::SentenceCase, "Hello world. Good bye."},
        {"abc", TextCaseFormat::TitleCase, "Abc"},
        {"hELLO wORLD don't-stop ÉTÉ", TextCaseFormat::TitleCase, "Hello World Don't-Stop Été"},
    };
    for (const auto& c : cases) EXPECT_EQ(TextUtility::ToCase(c.in, c.format), c.out) << c.in;
    // A plain try block is used because the parameter name and the message are checked as well as
    // the type. Without the explicit failure, a call that returned normally would pass unnoticed.
    try {
        TextUtility::ToCase("x", static_cast<TextCaseFormat>(7));
        ADD_FAILURE() << "format 7 was accepted";
    } catch (const ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "format");
        EXPECT_NE(std::string(e.what()).find("Unsupported TextCaseFormat"), std::string::npos);
    }
}

TEST(TextUtility, SentenceCasePieces) {
    struct Case {
        const char* in;
        const char* out;
    };
    // The text is cut at each dot. "a. . b" gives "a", " " and " b": the blank piece shrinks to
    // nothing, the space before b stays, and the result is "A.. B". No space is added where there
    // was none, so "one.two" becomes "One.Two", and blanks at the outer ends are dropped.
    const Case cases[] = {
        {"", ""},
        {"  ", ""},
        {"a. . b", "A.. B"},
        {"  one.two  ", "One.Two"},
        {"no delimiter HERE", "No delimiter here"},
        {"x.", "X."},
    };
    // The quotes in the failure message make empty and blank inputs visible.
    for (const auto& c : cases) EXPECT_EQ(TextUtility::ToSentenceCase(c.in), c.out) << "'" << c.in << "'";
    // With '!' as the delimiter the piece after it gets the capital, and "bC" still becomes "Bc".
    EXPECT_EQ(TextUtility::ToSentenceCase("a! bC", '!'), "A! Bc");
}

TEST(TextUtility, RightToLeftLetters) {
    struct Case {
        const char* text;
        bool rtl;
    };
    // U+05FF lies inside the Hebrew block but has no letter assigned, so a check on the block's
    // range alone would wrongly answer true. The four-byte case fails if the text is examined in
    // 16-bit units without joining surrogate pairs.
    const Case cases[] = {
        {"", false},
        {"plain latin", false},
        {"latin \xD7\x90", true},          // U+05D0 HEBREW LETTER ALEF
        {"\xD8\xA8", true},                // U+0628 ARABIC LETTER BEH
        {"\xE2\x80\x8F", true},            // U+200F RIGHT-TO-LEFT MARK
        {"\xF0\x90\xA4\x80", true},        // U+10900, outside the basic plane
        {"\xD7\xBF", false},               // U+05FF is not in the set
    };
    for (const auto& c : cases) EXPECT_EQ(TextUtility::IsAnyCharacterRightToLeft(c.text), c.rtl) << c.text;
    // Both letters before the alef take one byte, so index 2 points at it whether bytes or
    // characters are counted. Index 0 of an empty text has to answer false instead of failing.
    EXPECT_TRUE(TextUtility::IsCharacterRAndAlCat("ab\xD7\x90", 2));
    EXPECT_FALSE(TextUtility::IsCharacterRAndAlCat("ab\xD7\x90", 0));
    EXPECT_FALSE(TextUtility::IsCharacterRAndAlCat("", 0));
}

TEST(TextUtility, MalformedTextGoesThroughTheErrorSwitch) {
    // UTF-8 does not allow surrogates to be encoded, so these three bytes cannot be decoded to a
    // valid character.
    const std::string loneSurrogate = "ab\xED\xA0\x80";  // an encoded U+D800
    {
        SwitchScope scope(false);
        Console::StartCapture();
        // With throwing off the caller still needs an answer, and it is false.
        EXPECT_FALSE(TextUtility::IsAnyCharacterRightToLeft(loneSurrogate));
        Console::StopCapture();
        // The dump lists the raw bytes, 61 and 62 for "ab" and then the three bad ones. The
        // expected text stops right after the inner exception heading, so the wording of the
        // decoding error is left open.
        EXPECT_TRUE(Console::HasCaptured(LogLevel::Error,
                                         "Exception has not been thrown! Exception in Right-To-Left text validation.\n"
                                         "Original string:\nab\xED\xA0\x80\nHex string dump:\n61 62 ED A0 80\nInner exception:\n"));
    }
    {
        SwitchScope scope(true);
        EXPECT_THROW(TextUtility::IsAnyCharacterRightToLeft(loneSurrogate), ArgumentException);
    }
}

TEST(Exceptions, SwitchThrowsOrLogsAndFollowsItsProperty) {
    // The tree is kept in a local because the test changes the same object after Initialize and
    // expects the switch to notice.
    Data::PropertyTree diagnostics(engine::Json{{"throwExceptions", true}});
    Exceptions::Initialize(diagnostics);
    int announced = 0;
    auto key = Exceptions::WouldThrow().Add([&](const std::exception&) { announced++; });
    EXPECT_THROW(Exceptions::Throw(InvalidOperationException("loud")), InvalidOperationException);

    // The property began as a JSON boolean and is now the text "False", so the switch has to
    // understand both forms.
    diagnostics.AddOrUpdateProperty("throwExceptions", "False");  // a later change is followed
    EXPECT_FALSE(Exceptions::ThrowExceptions());
    Console::StartCapture();
    EXPECT_NO_THROW(Exceptions::Throw(InvalidOperationException("quiet")));
    Console::StopCapture();
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "Exception has not been thrown! quiet"));
    // One announcement comes from the thrown exception and one from the logged one: handlers are
    // told in both modes.
    EXPECT_EQ(announced, 2);

    // The handler holds a reference to the local counter, so it has to be removed before this test
    // returns.
    Exceptions::WouldThrow().Remove(key);
    Exceptions::Initialize(std::nullopt);  // no diagnostics: throwing is the default
    EXPECT_TRUE(Exceptions::ThrowExceptions());
}

TEST(CryptographyUtility, Md5AsLowerCaseHex) {
    struct Case {
        std::string text;
        const char* digest;
    };
    // The last text is built with an explicit length of 3, since a plain literal would end at the
    // zero byte and hash just "a". For the same reason the field is a std::string and not a
    // pointer.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {"\xC3\xA9", "66ddcd97cfdeabb2f6fb8a999b4bc76f"},  // "é" as UTF-8
        {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
    };
    for (const auto& c : cases) EXPECT_EQ(CryptographyUtility::MD5(c.text), c.digest) << c.text;
    // The array has no terminating zero, unlike a string literal, so the byte overload must give
    // the same digest as the text "abc".
    const uint8_t bytes[] = {'a', 'b', 'c'};
    EXPECT_EQ(CryptographyUtility::MD5(std::span<const uint8_t>(bytes)), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(FontUtility, ShippedFontAnswersWhichCharactersItHas) {
    auto font = Font::Load(std::filesystem::path(POPIT_SOURCE_DIR) / "resources" / FontUtility::DefaultFontResource);
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->HasCharacter(U'A'));
    EXPECT_TRUE(font->HasCharacter(U'é'));
    EXPECT_FALSE(font->HasCharacter(U'\u4E2D'));  // no CJK glyphs
    // A file that is not a font gives an empty result, not an exception.
    EXPECT_FALSE(Font::Load(std::filesystem::path(POPIT_SOURCE_DIR) / "resources" / "Core" / "config.json"));

    // Control and spacing characters count as present even without a font.
    for (char32_t c : {U'\t', U'\n', U'\r', char32_t(0x7F), char32_t(0xA0), char32_t(0x2019)})
        EXPECT_TRUE(FontUtility::FontHasCharacter(nullptr, c)) << static_cast<uint32_t>(c);

    // Loading the same file again gives a second object, so comparing pointers shows whether
    // ValidateText kept the font or switched. This fallback lacks the Chinese character too and is
    // returned all the same.
    auto fallback = Font::Load(std::filesystem::path(POPIT_SOURCE_DIR) / "resources" / FontUtility::DefaultFontResource);
    FontUtility::SetDefaultFont(fallback);
    EXPECT_EQ(FontUtility::ValidateText(font, "Hello, wörld\t!"), font);
    Console::StartCapture();
    EXPECT_EQ(FontUtility::ValidateText(font, "a\xE4\xB8\xAD"), fallback);
    Console::StopCapture();
    // The number in brackets is the code point in decimal: 0x4E2D is 20013.
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning, "Unsupported character \xE4\xB8\xAD (20013) in text \"a\xE4\xB8\xAD\""));
    // Clears the default so that later tests do not pick up this font.
    FontUtility::SetDefaultFont(nullptr);
}

// Each call is made twice under one key. The second start is reported and ignored, the first end
// logs the time, and the second end finds the key no longer measured. The expected text stops
// before the time itself because that differs from run to run.
TEST(Performance, MeasuresOnceAndIgnoresRepeats) {
    using Diagnostics::Performance;
    Console::StartCapture();
    Performance::StartExecution("boot");
    Performance::StartExecution("boot");
    Performance::EndExecution("boot");
    Performance::EndExecution("boot");
    Console::StopCapture();
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Info, "The key boot already is measured. ignoring"));
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Info, "Execution of boot ended. Measured time: "));
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Info, "The key boot already not being currently measured. ignoring"));
}
