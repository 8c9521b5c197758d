/*
 * Tests how service replies are read into outcomes. readFaceMatchReply parses a reply into the
 * state's document, reads a FaceMatchOutcome and records it in the shared state. The separate pair
 * readFaceMatchOutcome and recordFaceMatchOutcome is also checked: reading leaves the document
 * unchanged, and recording writes only the state and needs no document. readRecognitionOutcome
 * reads text and plate results from a parsed document for the kinds asked for, and tables pin its
 * rules for errors, counts, colours and regions.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/FaceComparison.h"
#include "app/FaceMatchOutcome.h"
#include "app/RecognitionOutcome.h"
#include "tests/json/Fixtures.h"

// The workflows' first step, without a window or a connection: a reply read into its outcome.
namespace vd {
namespace {

// The shared state with its document and no service client.
AppState stateWithDocument() {
    // readFaceMatchReply parses into state.jsonDoc, so the state needs a document, but no service
    // client is created.
    AppState state;
    state.jsonDoc = std::make_unique<JsonDocument>();
    return state;
}

TEST(FaceMatchOutcome, ReadFromTheReply) {
    struct Case {
        const char* name;
        std::string reply;
        FaceMatchOutcome expected;
    } cases[] = {
        {"the service's success reply", std::string(test::kFaceMatchReply),
         {true, "", "", "", kSamePersonVerdict, "96.01836395", "807547e2f5ba96826c08b74420a2dca6", "e8eb101fd7a1a6d82282d3f6969f39ec"}},
        {"no face", std::string(test::kFaceErrorReply), {false, "222202", "未检测到人脸", "pic not has face", "", "", "", ""}},
        {"80.0 is the same person", R"({"error_code":0,"result":{"score":80.0,"face_list":[{"face_token":"a"},{"face_token":"b"}]}})",
         {true, "", "", "", kSamePersonVerdict, "80", "a", "b"}},
        {"79.999 may not be", R"({"error_code":0,"result":{"score":79.999,"face_list":[{"face_token":"a"},{"face_token":"b"}]}})",
         {true, "", "", "", kNotSamePersonVerdict, "79.999", "a", "b"}},
        {"223106 has the text of 223105", R"({"error_code":223106,"error_msg":"face is not exist"})",
         {false, "223106", "该人脸已存在", "face is not exist", "", "", "", ""}},
        {"a code outside the table", R"({"error_code":110,"error_msg":"Access token invalid or no longer valid"})",
         {false, "110", "", "Access token invalid or no longer valid", "", "", "", ""}},
        {"a text reply has no error_code", std::string(test::kTextReply), {false, "", "", "", "", "", "", ""}},
        {"no reply at all", "", {false, "", "", "", "", "", "", ""}},
    };
    // The rows pin these rules. A score of 80.0 gives kSamePersonVerdict shown as "80", while
    // 79.999 gives kNotSamePersonVerdict. Code 223106 reuses 223105's description. A code outside
    // the table keeps its number and message with an empty description. A reply with no
    // error_code, or no reply at all, reads as a failure with every text empty.
    AppState state = stateWithDocument();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const FaceMatchOutcome outcome = readFaceMatchReply(state, row.reply);
        EXPECT_EQ(outcome.ok, row.expected.ok);
        EXPECT_EQ(outcome.errorCode, row.expected.errorCode);
        EXPECT_EQ(outcome.errorDescription, row.expected.errorDescription);
        EXPECT_EQ(outcome.errorMessage, row.expected.errorMessage);
        EXPECT_EQ(outcome.verdict, row.expected.verdict);
        EXPECT_EQ(outcome.score, row.expected.score);
        EXPECT_EQ(outcome.firstToken, row.expected.firstToken);
        EXPECT_EQ(outcome.secondToken, row.expected.secondToken);
        // lastReplyOk follows every read. The error texts are compared only on failures, because a
        // success keeps the previous failure's texts.
        EXPECT_EQ(state.lastReplyOk, row.expected.ok);
        if (!row.expected.ok) {
            EXPECT_EQ(state.lastErrorCode, row.expected.errorCode) << "readFaceMatchReply set the error texts";
        }
        // For an empty reply, the document's content is not checked.
        if (!row.reply.empty()) {
            EXPECT_NE(state.jsonDoc->toText(), "{}") << "the reply stays loaded";
        }
    }
}

TEST(FaceMatchOutcome, ASuccessKeepsTheErrorTextsOfTheLastFailure) {
    AppState state = stateWithDocument();
    readFaceMatchReply(state, Text(test::kFaceErrorReply));
    // The outcome of the success carries an empty errorCode, while the state still holds the
    // previous failure's code and description.
    const FaceMatchOutcome outcome = readFaceMatchReply(state, Text(test::kFaceMatchReply));
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.errorCode, "");
    EXPECT_EQ(state.lastErrorCode, "222202");
    EXPECT_EQ(state.lastErrorDescription, "未检测到人脸");
}

// Reading leaves the document and the shared state alone; only recording writes the state.
TEST(FaceMatchOutcome, ReadingChangesNothingRecordingWritesTheState) {
    // A standalone document: readFaceMatchOutcome takes it directly, so reading involves no
    // AppState.
    JsonDocument reply;
    reply.parse(Text(test::kFaceErrorReply));
    const Text loaded = reply.toText();
    const FaceMatchOutcome outcome = readFaceMatchOutcome(reply);
    EXPECT_EQ(reply.toText(), loaded);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.errorCode, "222202");

    // A default AppState has no document, which shows recording works without one.
    AppState state;
    state.lastReplyOk = true;
    recordFaceMatchOutcome(state, outcome);
    EXPECT_FALSE(state.lastReplyOk);
    EXPECT_EQ(state.lastErrorCode, "222202");
    EXPECT_EQ(state.lastErrorDescription, "未检测到人脸");
    EXPECT_EQ(state.lastErrorMessage, "pic not has face");
    EXPECT_EQ(state.jsonDoc, nullptr) << "recording needs no document";

    reply.parse(Text(test::kFaceMatchReply));
    recordFaceMatchOutcome(state, readFaceMatchOutcome(reply));
    EXPECT_TRUE(state.lastReplyOk);
    EXPECT_EQ(state.lastErrorCode, "222202") << "a success keeps the texts of the last failure";
}

TEST(RecognitionOutcome, ReadFromTheReply) {
    struct Case {
        const char* name;
        std::string reply;
        // Given as {text, plate}, judging by the rows.
        RecognitionKinds kinds;
        bool error;
        Text code;
        Text message;
        std::optional<int> count;  // nullopt: no text result
        std::vector<Text> lines;
        std::optional<std::vector<Text>> plate;  // colour, number, region
    } cases[] = {
        {"general text", std::string(test::kTextReply), {true, false}, false, "", "", 2, {" TSINGTAO", "青島睥酒"}, std::nullopt},
        {"licence plate", std::string(test::kPlateReply), {false, true}, false, "", "", std::nullopt, {},
         std::vector<Text>{"蓝牌", "苏HS7766", "苏H"}},
        {"both kinds asked for", std::string(test::kPlateReply), {true, true}, false, "", "", 0, {},
         std::vector<Text>{"蓝牌", "苏HS7766", "苏H"}},
        {"green", R"({"words_result":{"color":"green","number":"AB"}})", {false, true}, false, "", "", std::nullopt, {},
         std::vector<Text>{"绿牌(新能源)", "AB", "AB"}},
        {"yellow", R"({"words_result":{"color":"yellow","number":"ABCD"}})", {false, true}, false, "", "", std::nullopt, {},
         std::vector<Text>{"黄牌", "ABCD", "ABC"}},
        {"another colour word", R"({"words_result":{"color":"Blue","number":""}})", {false, true}, false, "", "", std::nullopt, {},
         std::vector<Text>{"Blue", "", ""}},
        {"an error reply", R"({"error_code":17,"error_msg":"Open api daily request limit reached"})", {true, false}, true, "17",
         "Open api daily request limit reached", std::nullopt, {}, std::nullopt},
        {"error_code 0 is an error too", R"({"error_code":0,"error_msg":"SUCCESS","words_result_num":1,"words_result":[{"words":"A"}]})",
         {true, false}, true, "0", "SUCCESS", std::nullopt, {}, std::nullopt},
        {"a count of 0", R"({"words_result_num":0,"words_result":[]})", {true, false}, false, "", "", 0, {}, std::nullopt},
        {"a count beyond the array", R"({"words_result_num":3,"words_result":[{"words":"A"},{"words":"B"}]})", {true, false}, false,
         "", "", 3, {"A", "B", ""}, std::nullopt},
        {"a negative count", R"({"words_result_num":-2,"words_result":[{"words":"A"}]})", {true, false}, false, "", "", -2, {},
         std::nullopt},
        {"no reply at all, text", "", {true, false}, false, "", "", 0, {}, std::nullopt},
        {"no reply at all, plate", "", {false, true}, false, "", "", std::nullopt, {}, std::vector<Text>{"", "", ""}},
    };
    // The rows pin these rules. Any reply with error_code, even 0, is an error and yields neither
    // result. The text count is kept as given, and lines are padded with empty strings up to it: a
    // count of 3 over two lines gives "A","B","". A negative count gives no lines. Yellow takes
    // three characters of the number as the region, and other colours take two. An unknown colour
    // word passes through unchanged.
    JsonDocument doc;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // One document is reused. The empty-reply rows expect count 0 right after a row with count
        // -2, so they rely on parse replacing what the previous row loaded.
        doc.parse(row.reply);
        const RecognitionOutcome outcome = readRecognitionOutcome(doc, row.kinds);
        EXPECT_EQ(outcome.error, row.error);
        EXPECT_EQ(outcome.errorCode, row.code);
        EXPECT_EQ(outcome.errorMessage, row.message);
        // The ASSERT stops the row before *row.count would be read when the test expects no text
        // result.
        ASSERT_EQ(outcome.text.has_value(), row.count.has_value());
        if (outcome.text) {
            EXPECT_EQ(outcome.text->count, *row.count);
            EXPECT_EQ(outcome.text->lines, row.lines);
        }
        ASSERT_EQ(outcome.plate.has_value(), row.plate.has_value());
        if (outcome.plate) {
            EXPECT_EQ((std::vector<Text>{outcome.plate->colour, outcome.plate->number, outcome.plate->region}), *row.plate);
        }
    }
}

TEST(RecognitionOutcome, MissingLinesAreBounded) {
    JsonDocument doc;
    // A count of 2147483647 over one real line checks that padding stops: lines holds the real
    // line plus at most kMaxMissingTextLines empty ones, while count keeps the reply's number.
    doc.parse(R"({"words_result_num":2147483647,"words_result":[{"words":"A"}]})");
    const RecognitionOutcome outcome = readRecognitionOutcome(doc, {true, false});
    ASSERT_TRUE(outcome.text);
    EXPECT_EQ(outcome.text->count, 2147483647);
    EXPECT_EQ(outcome.text->lines.size(), 1U + kMaxMissingTextLines);
}

}  // namespace
}  // namespace vd
