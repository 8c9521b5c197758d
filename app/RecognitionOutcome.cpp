/*
 * Turns a reply already parsed into a JsonDocument into a RecognitionOutcome. A non-empty
 * error_code makes it an error with its message, and nothing else is read. Otherwise text lines
 * and plate fields are read as kinds asks.
 */
#include "app/RecognitionOutcome.h"

#include <algorithm>
#include <string>

#include "common/Numbers.h"
#include "common/TextCut.h"

namespace vd {
namespace {

TextLines readTextLines(const JsonDocument& doc) {
    TextLines result;
    const int count = textToInteger(doc.getText("words_result_num"));
    result.count = count;
    // A count of 0 or below leaves lines empty.
    if (count == 0) return result;
    // A count beyond the array reads missing lines as empty ones, bounded so that the work stays
    // proportional to the reply.
    const long long carried = doc.memberCount("words_result");
    // With words_result_num 5000 and 10 carried entries, 1010 lines are read, 1000 of them missing
    // and so empty.
    const long long lines = std::min<long long>(count, carried + kMaxMissingTextLines);
    for (long long k = 0; k < lines; ++k) result.lines.push_back(doc.getText("words_result[" + std::to_string(k) + "]['words']"));
    return result;
}

PlateReading readPlate(const JsonDocument& doc) {
    PlateReading plate;
    Text colour = doc.getText("words_result['color']");
    plate.number = doc.getText("words_result['number']");
    // The region is the number's first three bytes.
    plate.region = leftOfText(doc.getText("words_result['number']"), 3);
    if (colour == "blue") colour = "蓝牌";
    if (colour == "green") colour = "绿牌(新能源)";
    // Any other colour keeps the reply's word.
    if (colour == "yellow") colour = "黄牌";
    plate.colour = colour;
    plate.outline = readPlateOutline(doc);
    return plate;
}

}  // namespace

RecognitionOutcome readRecognitionOutcome(const JsonDocument& reply, RecognitionKinds kinds) {
    RecognitionOutcome outcome;
    outcome.errorCode = reply.getText("error_code");
    if (!outcome.errorCode.empty()) {
        outcome.error = true;
        outcome.errorMessage = reply.getText("error_msg");
        return outcome;
    }
    if (kinds.text) outcome.text = readTextLines(reply);
    if (kinds.plate) outcome.plate = readPlate(reply);
    return outcome;
}

}  // namespace vd
