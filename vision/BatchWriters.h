#pragma once

#include <string>

#include "vision/BatchResult.h"

// The written forms of batch results, in UTF-8 (texts of the replies are converted from GBK;
// paths are written as the file system gives them).
namespace vd {

enum class BatchFormat { text, json, csv };

// Plain text: the recognised lines, the plate number and colour word, or the score, one per line;
// headed by the path on a line of its own ("==> path <==") when `headed`. Nothing for a failure.
std::string batchTextRecord(const BatchResult& result, bool headed);

// One JSON object on one line, ending in LF: path (and second_path for a comparison), ok, the
// result (lines; plate_number and plate_colour; score), error_code, error_msg, problem,
// transport, elapsed_ms, attempts.
std::string batchJsonRecord(const BatchResult& result);

// CSV (RFC 4180, CR LF line ends): the header line, then one line per picture; the recognised
// lines are joined by LF inside one quoted field.
std::string batchCsvHeader();
std::string batchCsvRecord(const BatchResult& result);

// The record of a result in the given form.
std::string batchRecord(BatchFormat format, const BatchResult& result, bool headed);

// One line, without LF, for standard error: "PATH: error CODE MESSAGE", "PATH: PROBLEM (CAUSE)".
std::string batchFailureLine(const BatchResult& result);

}  // namespace vd
