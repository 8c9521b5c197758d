/*
 * Turns a service reply into the fields of a BatchResult and names the transport causes.
 * readServiceReply first clears every field that comes from a reply, so across retries the result
 * holds only the last reply. It then parses the JSON, judges success by the kind's error_code
 * convention and, only on success, fills the lines, the plate or the score.
 */
#include "vision/BatchResult.h"

#include <algorithm>
#include <string>

#include "common/Numbers.h"
#include "json/JsonDocument.h"

namespace vd {
namespace {

// Lines beyond the ones the reply carries are not invented: a count above the array is cut to it.
void readLines(const JsonDocument& doc, BatchResult& result) {
    const int count = textToInteger(doc.getText("words_result_num"));
    const int carried = doc.memberCount("words_result");
    // For example, words_result_num 5 with 3 array entries reads 3 lines, while 2 with 3 entries
    // reads 2.
    for (int k = 0; k < std::min(count, carried); ++k) {
        result.lines.push_back(doc.getText("words_result[" + std::to_string(k) + "]['words']"));
    }
}

}  // namespace

const char* transportCauseName(TransportCause cause) {
    switch (cause) {
        case TransportCause::none: return "none";
        case TransportCause::nameLookupFailed: return "name lookup failed";
        case TransportCause::refused: return "refused";
        case TransportCause::tlsFailed: return "secure connection failed";
        case TransportCause::certificateNotTrusted: return "certificate not trusted";
        case TransportCause::timedOut: return "timed out";
        case TransportCause::dropped: return "dropped";
        case TransportCause::abandoned: return "abandoned";
    }
    return "none";
}

Text BatchResult::headline() const {
    switch (kind) {
        case BatchKind::text: return lines.empty() ? Text() : lines.front();
        case BatchKind::plate: return plateNumber;
        case BatchKind::compare: return score;
    }
    return {};
}

void readServiceReply(BatchKind kind, const Text& reply, BatchResult& result) {
    result.errorCode.clear();
    result.errorMessage.clear();
    result.problem.clear();
    result.lines.clear();
    result.plateNumber.clear();
    result.plateColour.clear();
    result.score.clear();
    JsonDocument doc;
    // A reply that parses but is not an object, such as an array or a number, is rejected by the
    // first character of its serialised form.
    if (!doc.parse(reply) || doc.toText().compare(0, 1, "{") != 0) {
        result.ok = false;
        result.problem = reply.empty() ? "no reply" : "the reply is not a JSON object";
        return;
    }
    result.errorCode = doc.getText("error_code");
    result.errorMessage = doc.getText("error_msg");
    // Face match always carries error_code, 0 on success; recognition carries it only on failure.
    result.ok = kind == BatchKind::compare ? result.errorCode == "0" : result.errorCode.empty();
    if (!result.ok) return;
    // Cleared so that a success carries no error message into the written records.
    result.errorMessage.clear();
    switch (kind) {
        case BatchKind::text: readLines(doc, result); break;
        case BatchKind::plate:
            result.plateNumber = doc.getText("words_result['number']");
            result.plateColour = doc.getText("words_result['color']");
            break;
        // The score stays in its JSON form; the writers turn it into a number when it parses as
        // one.
        case BatchKind::compare: result.score = doc.getText("result.score", true); break;
    }
}

}  // namespace vd
