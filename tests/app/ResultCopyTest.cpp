/*
 * Checks which lines of a recognition outcome the copy-all action takes, and how the auto-copy
 * setting and the empty case behave in a live window. The table test builds outcomes directly and
 * feeds them to copyableLines. The window fixture points XDG_CONFIG_HOME at a scratch folder
 * before each test, so the settings file is written there, and puts the earlier value back after
 * each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/AutoCopySetting.h"
#include "app/MainWindowLayout.h"
#include "app/ResultCopy.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace vd {
namespace {

// Outcomes are positional. A first field of true marks an error reply, and its expected list is
// empty even though text lines are present. A plate reading with empty fields also yields nothing.
// A plate with values is copied as colour, number and region, in that order.
TEST(ResultCopy, WhatCopyAllCopiesFromARecognition) {
    struct Case {
        const char* name;
        RecognitionOutcome outcome;
        std::vector<Text> expected;
    } cases[] = {
        {"text lines in the reply's order", {false, {}, {}, TextLines{2, {"A", "B"}}, std::nullopt}, {"A", "B"}},
        {"no line found", {false, {}, {}, TextLines{0, {}}, std::nullopt}, {}},
        {"an error reply", {true, "17", "limit", TextLines{2, {"A", "B"}}, std::nullopt}, {}},
        {"a plate: colour, number, region", {false, {}, {}, std::nullopt, PlateReading{"蓝牌", "苏HS7766", "苏H", std::nullopt}},
         {"蓝牌", "苏HS7766", "苏H"}},
        {"a plate reply without a number", {false, {}, {}, std::nullopt, PlateReading{"", "", "", std::nullopt}}, {}},
    };
    // Each row's name is printed with a failure, so a broken case can be found in the table.
    for (const Case& row : cases) EXPECT_EQ(copyableLines(row.outcome), row.expected) << "case " << row.name;
}

class ResultCopyWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureGui(); }
    void SetUp() override {
        // The old value is saved only when the variable is set, so TearDown can tell an unset
        // variable from one set to an empty string.
        if (const char* before = std::getenv("XDG_CONFIG_HOME")) configHome = before;
        ::setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
    }
    void TearDown() override {
        if (configHome) ::setenv("XDG_CONFIG_HOME", configHome->c_str(), 1); else ::unsetenv("XDG_CONFIG_HOME");
    }

    std::optional<std::string> configHome;  // the user's own, put back afterwards

    test::ScratchFolder folder;
    AppState state;
    // The window is declared before app, and members are built in declaration order, so both
    // references handed to App point at objects that already exist.
    platform::Window window{mainWindowLayout()};
    App app{state, window};
};

TEST_F(ResultCopyWindow, AutoCopyIsKeptInTheSettingsFile) {
    // Read before anything is written: a missing setting counts as off.
    EXPECT_FALSE(storedAutoCopy()) << "off when never set";
    setAutoCopy(app, true);
    EXPECT_TRUE(autoCopy(app));
    EXPECT_TRUE(storedAutoCopy());
    // The setting is written to a per-program folder under XDG_CONFIG_HOME, here the scratch
    // folder.
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "vision-desk" / "vision-desk.conf"));
    setAutoCopy(app, false);
    EXPECT_FALSE(autoCopy(app));
    EXPECT_FALSE(storedAutoCopy());
}

TEST_F(ResultCopyWindow, NothingToCopySaysSo) {
    copyAllResults(app);
    EXPECT_EQ(window.statusText(), "没有可复制的识别结果");
    // An error reply that has been shown still leaves nothing to copy, so the status text is the
    // same as with no reply at all.
    recognitionShown(app, RecognitionOutcome{true, "17", "limit", std::nullopt, std::nullopt});
    copyAllResults(app);
    EXPECT_EQ(window.statusText(), "没有可复制的识别结果");
}

}  // namespace
}  // namespace vd
