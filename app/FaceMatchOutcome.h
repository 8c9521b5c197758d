#pragma once

#include "app/AppState.h"
#include "common/Text.h"
#include "json/JsonDocument.h"

namespace vd {

// What a face-match reply says, apart from how the window shows it.
struct FaceMatchOutcome {
    bool ok = false;  // error_code is exactly "0"
    // On failure: the code, its local description and the service's message.
    Text errorCode;
    Text errorDescription;
    Text errorMessage;
    // On success.
    Text verdict;  // by the score's whole-number part: 80 or more, or below
    Text score;    // the score in its JSON form
    Text firstToken;
    Text secondToken;
};

inline constexpr const char* kSamePersonVerdict = "两张图片一定是同一个人！";
inline constexpr const char* kNotSamePersonVerdict = "两张图片可能不是同一个人";

// Reads a face-match reply already loaded into a document; changes nothing.
FaceMatchOutcome readFaceMatchOutcome(const JsonDocument& reply);

// Keeps what the latest reply said in the shared state: lastReplyOk and, on failure, the three
// error texts. A success leaves the error texts of the last failure as they are.
void recordFaceMatchOutcome(AppState& state, const FaceMatchOutcome& outcome);

}  // namespace vd
