/*
 * Turns a face-match reply into a FaceMatchOutcome and copies it into the shared state; a small
 * table maps some error codes to local descriptions.
 */
#include "app/FaceMatchOutcome.h"

#include "common/Numbers.h"

namespace vd {
namespace {

struct ErrorDescription {
    const char* code;
    const char* description;
};

constexpr ErrorDescription kErrorDescriptions[] = {
    {"222001", "必要参数未传入"},
    {"223105", "该人脸已存在"},
    {"223106", "该人脸已存在"},
    {"223114", "脸部不清晰"},
    {"222202", "未检测到人脸"},
};

Text descriptionOf(const Text& code) {
    Text description;
    for (const ErrorDescription& row : kErrorDescriptions) {
        // Scans every row, so for a repeated code the last row wins; an unknown code gives an
        // empty description.
        if (code == row.code) description = row.description;
    }
    return description;
}

}  // namespace

FaceMatchOutcome readFaceMatchOutcome(const JsonDocument& reply) {
    FaceMatchOutcome outcome;
    const Text code = reply.getDocument("error_code").toText();
    if (code != "0") {
        outcome.errorCode = code;
        outcome.errorMessage = reply.getText("error_msg");
        outcome.errorDescription = descriptionOf(code);
        return outcome;
    }
    outcome.ok = true;
    outcome.score = reply.getDocument("result.score").toText();
    // For example, a score of 85.3 gives 85 and the same-person verdict, while 79.9 gives 79 and
    // the other verdict.
    outcome.verdict = textToInteger(outcome.score) >= 80 ? kSamePersonVerdict : kNotSamePersonVerdict;
    outcome.firstToken = reply.getText("result['face_list'][0]['face_token']");
    outcome.secondToken = reply.getText("result['face_list'][1]['face_token']");
    return outcome;
}

void recordFaceMatchOutcome(AppState& state, const FaceMatchOutcome& outcome) {
    state.lastReplyOk = outcome.ok;
    if (outcome.ok) return;
    state.lastErrorCode = outcome.errorCode;
    state.lastErrorMessage = outcome.errorMessage;
    state.lastErrorDescription = outcome.errorDescription;
}

}  // namespace vd
