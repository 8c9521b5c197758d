#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/Text.h"

namespace vd {

// What a batch asks of the service for each of its pictures.
enum class BatchKind { text, plate, compare };

// Why an exchange brought no reply.
enum class TransportCause { none, nameLookupFailed, refused, tlsFailed, certificateNotTrusted, timedOut, dropped, abandoned };

// "none", "name lookup failed", "refused", "secure connection failed", "certificate not trusted",
// "timed out", "dropped", "abandoned".
const char* transportCauseName(TransportCause cause);

// One picture of a batch (two for a comparison): paths as the file system gives them.
struct BatchItem {
    std::string path;
    std::string secondPath;  // compare only
    std::size_t index = 0;   // its place in the batch, as the source counts
};

// What became of one picture. Texts read from the reply are GBK; `path` and `problem` are
// file-system bytes and plain ASCII.
struct BatchResult {
    BatchKind kind = BatchKind::text;
    BatchItem item;
    bool ok = false;
    Text errorCode;     // the service's error_code, when it sent one
    Text errorMessage;  // the service's error_msg
    std::string problem;  // a failure before or without a service reply: "cannot read the file", ...
    TransportCause transport = TransportCause::none;
    std::vector<Text> lines;  // text: the recognised lines in the reply's order
    Text plateNumber;         // plate
    Text plateColour;         // plate: the colour word as the service sends it
    Text score;               // compare: the similarity score in its JSON form
    long long elapsedMs = 0;  // from the first request to the last reply
    int attempts = 0;         // requests sent for this picture

    // The first recognised line, the plate number or the score; empty without a result.
    Text headline() const;
};

// Reads a recognition or face-match reply into `result` (ok, error code and message, lines, plate,
// score). An empty reply or one that is not a JSON object is a failure.
void readServiceReply(BatchKind kind, const Text& reply, BatchResult& result);

}  // namespace vd
