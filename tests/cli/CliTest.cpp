// vision-desk-cli's commands, output forms and exit statuses against the stand-in.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/cli/CliFixture.h"

namespace vd::test {
namespace {

using Endpoint = VisionStandIn::Endpoint;

class CliTest : public CliFixture {};

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Each case is a separate run. Status 0 means every picture succeeded, 1 means at least one
// picture failed, and 2 means a usage error in which no picture is sent.
TEST_F(CliTest, ExitStatusSaysWhetherEveryPictureSucceeded) {
    const std::vector<std::string> good = pictures(2);
    // This file is never created, so the program reports that it cannot read it.
    const std::string missing = (folder.path() / "missing.jpg").string();
    const std::filesystem::path sub = folder.path() / "sub";
    // An empty folder given as a path without -r counts as a failed picture (status 1), not a
    // usage error.
    std::filesystem::create_directory(sub);
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::string onError;  // a part of standard error; empty: nothing on it
    };
    const std::vector<Case> cases = {
        {"all good", arguments("text", {"-q"}, good), 0, ""},
        {"a missing file", arguments("text", {"-q"}, {good[0], missing}), 1, missing + ": cannot read the file"},
        {"a folder without -r", arguments("text", {"-q"}, {good[0], sub.string()}), 1, sub.string() + ": is a folder"},
        {"compare", arguments("compare", {"-q"}, good), 0, ""},
        {"no command", {}, 2, "A subcommand is required"},
        {"no pictures", arguments("text", {}, {}), 2, "paths is required"},
        {"an unknown option", arguments("text", {"--fast"}, good), 2, "--fast"},
        {"both --json and --csv", arguments("text", {"--json", "--csv"}, good), 2, "exclude each other"},
        {"a rate of 0", arguments("text", {"--qps", "0"}, good), 2, "--qps"},
        {"compare with one picture", arguments("compare", {}, {good[0]}), 2, "pictures"},
    };
    // An empty onError means standard error must be entirely empty, which the -q cases rely on.
    for (const Case& c : cases) {
        const CliRun run = runCli(c.arguments, environment());
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.err;
        if (c.onError.empty()) {
            EXPECT_EQ(run.err, "") << c.name;
        } else {
            EXPECT_TRUE(contains(run.err, c.onError)) << c.name << "\n" << run.err;
        }
    }
}

TEST_F(CliTest, AServiceErrorIsAFailureNamedWithItsPath) {
    const std::vector<std::string> paths = pictures(3);
    // A single queued reply: exactly one of the three requests gets this error and the others get
    // the default plate reply, but which one depends on send order, so failures are counted rather
    // than tied to a path.
    service.queueReply(Endpoint::licensePlate, {200, R"({"error_code":282102,"error_msg":"target detect error"})"});
    const CliRun run = runCli(arguments("plate", {"--json", "--qps", "1"}, paths), environment());

    EXPECT_EQ(run.status, 1);
    const std::vector<nlohmann::json> records = jsonLines(run.out);
    ASSERT_EQ(records.size(), 3u);
    int failed = 0;
    for (const nlohmann::json& record : records) {
        if (record["ok"].get<bool>()) {
            EXPECT_EQ(record["plate_number"], utf8(u8"苏HS7766"));
            EXPECT_EQ(record["plate_colour"], "blue");
            continue;
        }
        ++failed;
        EXPECT_EQ(record["error_code"], 282102);
        EXPECT_EQ(record["error_msg"], "target detect error");
        // Each failure is named on standard error by its path, as well as being written as a JSON
        // record.
        EXPECT_TRUE(contains(run.err, record["path"].get<std::string>() + ": error 282102 target detect error")) << run.err;
    }
    EXPECT_EQ(failed, 1);
}

TEST_F(CliTest, PlainTextHeadsEachPictureByItsPathWhenThereAreSeveral) {
    const std::vector<std::string> paths = pictures(2);
    const std::string lines = " TSINGTAO\n" + utf8(u8"青島睥酒") + "\n";

    // With a single picture, only the lines are written and no heading is added.
    const CliRun one = runCli(arguments("text", {}, {paths[0]}), environment());
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(one.out, lines);

    const CliRun two = runCli(arguments("text", {"--qps", "1"}, paths), environment());
    EXPECT_EQ(two.status, 0);
    EXPECT_TRUE(contains(two.out, "==> " + paths[0] + " <==\n" + lines)) << two.out;
    EXPECT_TRUE(contains(two.out, "==> " + paths[1] + " <==\n" + lines)) << two.out;
    // Each heading adds "==> " (4) and " <==\n" (5) around its path, so two pictures give two
    // copies of the lines, both paths and 18 more characters; any extra output would change the
    // size.
    EXPECT_EQ(two.out.size(), 2 * lines.size() + paths[0].size() + paths[1].size() + 2 * 9);
}

TEST_F(CliTest, CsvHasAHeaderAndOneQuotedRowPerPicture) {
    const std::vector<std::string> paths = pictures(1);
    const CliRun run = runCli(arguments("text", {"--csv"}, paths), environment());
    EXPECT_EQ(run.status, 0);
    // CSV rows end in CRLF. The lines field is quoted because it holds a newline, and elapsed_ms
    // is left unchecked because it varies between runs.
    const std::string header =
        "path,ok,lines,plate_number,plate_colour,score,error_code,error_msg,problem,transport,elapsed_ms\r\n";
    ASSERT_TRUE(run.out.starts_with(header)) << run.out;
    const std::string row = run.out.substr(header.size());
    // ok is written as 1, and the empty fields are the plate, score and error columns, which a
    // text result does not fill.
    EXPECT_TRUE(row.starts_with(paths[0] + ",1,\" TSINGTAO\n" + utf8(u8"青島睥酒") + "\",,,,,,,none,")) << row;
    EXPECT_TRUE(row.ends_with("\r\n"));
}

TEST_F(CliTest, PathsComeFromFoldersWithRecursionAndFromStandardInput) {
    const std::vector<std::string> top = pictures(2, "top");
    const std::filesystem::path nested = folder.path() / "a" / "b";
    std::filesystem::create_directories(nested);
    // With -r, the upper-case .PNG copy two folders down is walked into, while notes.txt is left
    // out, as the expected set shows.
    std::filesystem::copy_file(top[0], nested / "deep.PNG");
    std::ofstream(nested / "notes.txt") << "not a picture";

    const CliRun walked = runCli(arguments("text", {"--json", "--qps", "3", "-r"}, {folder.path().string()}), environment());
    EXPECT_EQ(walked.status, 0) << walked.err;
    std::set<std::string> seen;
    for (const nlohmann::json& record : jsonLines(walked.out)) seen.insert(record["path"].get<std::string>());
    EXPECT_EQ(seen, (std::set<std::string>{top[0], top[1], (nested / "deep.PNG").string()}));

    // "-" reads paths from standard input, one per line; sets are compared, so the order of the
    // output is not checked.
    const CliRun piped = runCli(arguments("text", {"--json", "--qps", "2"}, {"-"}), environment(), top[1] + "\n" + top[0] + "\n");
    EXPECT_EQ(piped.status, 0) << piped.err;
    seen.clear();
    for (const nlohmann::json& record : jsonLines(piped.out)) seen.insert(record["path"].get<std::string>());
    EXPECT_EQ(seen, (std::set<std::string>{top[0], top[1]}));
}

TEST_F(CliTest, AnOutputFolderGetsOneFilePerPicture) {
    const std::vector<std::string> paths = pictures(2);
    const std::filesystem::path out = folder.path() / "out";
    std::filesystem::create_directory(out);
    // With -o, nothing goes to standard output, and each picture gets a file named after its file
    // name with ".json" added.
    const CliRun run = runCli(arguments("text", {"--json", "--qps", "2", "-o", out.string()}, paths), environment());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    for (const char* name : {"p000.jpg.json", "p001.jpg.json"}) {
        const std::vector<nlohmann::json> records = jsonLines(fileText(out / name));
        ASSERT_EQ(records.size(), 1u) << name;
        EXPECT_EQ(records[0]["lines"], standInLines());
    }
}

TEST_F(CliTest, AProgressBarIsDrawnOnATerminalUnlessQuiet) {
    const std::vector<std::string> paths = pictures(3);
    // The last argument makes standard error a pseudo-terminal, which is what makes the bar
    // appear; the JSON on standard output is unchanged.
    CliProcess shown(arguments("text", {"--json", "--qps", "3"}, paths), environment(), {}, false, true);
    EXPECT_EQ(shown.wait(), 0);
    // Fragments of the final bar line, in the format that ProgressBar::line produces.
    EXPECT_TRUE(contains(shown.err(), "] 3/3  ")) << shown.err();
    EXPECT_TRUE(contains(shown.err(), "  0 failed")) << shown.err();
    EXPECT_EQ(jsonLines(shown.out()).size(), 3u);

    CliProcess quiet(arguments("text", {"--json", "--qps", "3", "-q"}, paths), environment(), {}, false, true);
    EXPECT_EQ(quiet.wait(), 0);
    EXPECT_EQ(quiet.err(), "");
}

TEST_F(CliTest, CompareWritesTheScore) {
    const std::vector<std::string> paths = pictures(2);
    // The two pictures form one pair, so exactly one record comes back, carrying both paths.
    const CliRun run = runCli(arguments("compare", {"--json"}, paths), environment());
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<nlohmann::json> records = jsonLines(run.out);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["path"], paths[0]);
    EXPECT_EQ(records[0]["second_path"], paths[1]);
    EXPECT_DOUBLE_EQ(records[0]["score"].get<double>(), 96.01836395);
}

TEST_F(CliTest, AccountNamesTheKeysInUseAndChecksThemWithAToken) {
    const CliRun fromEnvironment = runCli({"account", "--host", service.host(), "--cacert", VisionStandIn::caFile()}, environment());
    EXPECT_EQ(fromEnvironment.status, 0) << fromEnvironment.err;
    EXPECT_TRUE(contains(fromEnvironment.out, "account: environment\n")) << fromEnvironment.out;
    EXPECT_TRUE(contains(fromEnvironment.out, "token: fetched\n"));

    // Without the variables the built-in keys are used, which this stand-in does not accept.
    const CliRun builtIn = runCli({"account", "--host", service.host(), "--cacert", VisionStandIn::caFile()}, {});
    EXPECT_EQ(builtIn.status, 1);
    EXPECT_TRUE(contains(builtIn.out, "account: built-in\n")) << builtIn.out;
    EXPECT_TRUE(contains(builtIn.err, "unknown client id")) << builtIn.err;
}

TEST_F(CliTest, RefusedKeysStopTheBatchBeforeAnyPicture) {
    const std::vector<std::string> paths = pictures(2);
    const CliRun run = runCli(arguments("text", {}, paths), {"VISION_DESK_API_KEY=wrong", "VISION_DESK_SECRET_KEY=wrong"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.err, "gave no token")) << run.err;
    // Only the token request reaches the service; no picture is sent once the token is refused.
    EXPECT_EQ(service.requestCount(), 1u);
}

}  // namespace
}  // namespace vd::test
