#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "tests/cli/CliProcess.h"
#include "tests/support/Pictures.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/VisionStandIn.h"

namespace vd::test {

inline const std::string kCliApiKey = "cliApiKey0123456789abcd";
inline const std::string kCliSecretKey = "cliSecretKey0123456789abcdefghij";

// A stand-in that accepts the keys of the environment below, and pictures in a scratch folder.
class CliFixture : public ::testing::Test {
protected:
    VisionStandIn service{kCliApiKey, kCliSecretKey};
    ScratchFolder folder;
    ScratchFolder configHome;

    std::vector<std::string> environment() const {
        // No session bus answers: the machine's own secret store and settings stay out of the tests.
        return {"VISION_DESK_API_KEY=" + kCliApiKey, "VISION_DESK_SECRET_KEY=" + kCliSecretKey,
                "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/vision-desk-tests-bus", "XDG_CONFIG_HOME=" + configHome.path().string()};
    }
    // --host and --cacert of the stand-in.
    std::vector<std::string> serviceArguments() const {
        return {"--host", service.host(), "--cacert", VisionStandIn::caFile()};
    }
    // Writes `count` pictures named p000.jpg, p001.jpg, ... and returns their paths.
    std::vector<std::string> pictures(int count, const std::string& prefix = "p") const {
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "%s%03d.jpg", prefix.c_str(), i);
            const std::string utf8 = name;
            paths.push_back(folder.write(std::u8string(utf8.begin(), utf8.end()), pictureOf(3000, static_cast<unsigned>(i)))
                                .string());
        }
        return paths;
    }
    // Command, service arguments, the given arguments and paths.
    std::vector<std::string> arguments(const std::string& command, std::vector<std::string> options,
                                       const std::vector<std::string>& paths) const {
        std::vector<std::string> all = {command};
        for (const std::string& a : serviceArguments()) all.push_back(a);
        all.insert(all.end(), options.begin(), options.end());
        all.insert(all.end(), paths.begin(), paths.end());
        return all;
    }
};

// The JSON Lines of an output, each parsed; a line that is not JSON fails the test.
inline std::vector<nlohmann::json> jsonLines(const std::string& out) {
    std::vector<nlohmann::json> lines;
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        const std::string line = out.substr(start, end - start);
        if (!line.empty()) {
            nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
            EXPECT_FALSE(parsed.is_discarded()) << line;
            lines.push_back(std::move(parsed));
        }
        start = end + 1;
    }
    return lines;
}

inline std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The lines of the stand-in's default general-text reply, as written.
inline nlohmann::json standInLines() { return nlohmann::json::array({" TSINGTAO", utf8(u8"青島睥酒")}); }

}  // namespace vd::test
