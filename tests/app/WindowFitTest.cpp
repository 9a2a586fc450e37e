#include <gtest/gtest.h>

#include "app/window/UiView.h"

namespace {

// The engine screen a window gets: the window's own shape, with the authored phone screen inside.
TEST(WindowFit, KeepsTheWindowShapeAndFitsTheAuthoredScreen) {
    const engine::Vec2 phone{1080, 1920};
    struct Case {
        engine::Vec2 window;
        engine::Vec2 expected;
    };
    const Case cases[] = {
        {{1280, 720}, {1920.0f * 1280 / 720, 1920}},  // landscape: the height decides
        {{1920, 1080}, {1920.0f * 1920 / 1080, 1920}},
        {{1080, 1920}, {1080, 1920}},                // the authored screen itself
        {{540, 960}, {1080, 1920}},                  // a small phone window scales up alike
        {{800, 1920}, {1080, 1920.0f * 1080 / 800}},  // narrower than a phone: the width decides
        {{3840, 2160}, {1920.0f * 3840 / 2160, 1920}},
    };
    for (const Case& c : cases) {
        engine::Vec2 got = UiView::FitScreen(c.window, phone);
        EXPECT_NEAR(got.x, c.expected.x, 0.01f) << c.window.x << "x" << c.window.y;
        EXPECT_NEAR(got.y, c.expected.y, 0.01f) << c.window.x << "x" << c.window.y;
        EXPECT_GE(got.x + 0.01f, phone.x);
        EXPECT_GE(got.y + 0.01f, phone.y);
        EXPECT_NEAR(got.x / got.y, c.window.x / c.window.y, 1e-4f);
    }
}

TEST(WindowFit, AnEmptyWindowKeepsTheAuthoredScreen) {
    for (engine::Vec2 window : {engine::Vec2{0, 720}, engine::Vec2{1280, 0}, engine::Vec2{-5, -5}}) {
        engine::Vec2 got = UiView::FitScreen(window, {1080, 1920});
        EXPECT_EQ(got.x, 1080);
        EXPECT_EQ(got.y, 1920);
    }
}

}  // namespace
