/*
 * Writes BatchResults as plain text, JSON lines or CSV, in UTF-8. Reply texts go through
 * gbkToUtf8, while paths, problem and transport names are written as they are. batchRecord picks
 * the form, and batchFailureLine gives the one-line message for a failure.
 */
#include "vision/BatchWriters.h"

#include <charconv>
#include <string_view>
#include <system_error>

#include "json/JsonSerializer.h"
#include "json/JsonValue.h"
#include "vision/CodePageText.h"

namespace vd {
namespace {

std::string utf8(const Text& text) { return gbkToUtf8(text); }

std::string joinedLines(const BatchResult& result) {
    std::string joined;
    for (const Text& line : result.lines) {
        // LF goes only between lines, never after the last.
        if (!joined.empty()) joined += '\n';
        joined += utf8(line);
    }
    return joined;
}

std::string csvField(std::string_view value) {
    // Fields without a comma, quote, CR or LF are written bare; otherwise quotes are doubled, so
    // a"b becomes "a""b".
    if (value.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(value);
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// The reply's number in its JSON form as a number, else as a string; null when empty.
JsonValue numberOrNull(const Text& json) {
    if (json.empty()) return JsonValue::null();
    double value = 0;
    // from_chars must consume the whole text: "0.93" becomes a number, while "12abc" stays a
    // string.
    const auto [end, error] = std::from_chars(json.data(), json.data() + json.size(), value);
    if (error == std::errc() && end == json.data() + json.size()) return JsonValue::number(value);
    return JsonValue::string(utf8(json));
}

}  // namespace

std::string batchTextRecord(const BatchResult& result, bool headed) {
    // A failure writes nothing here; batchFailureLine reports it.
    if (!result.ok) return {};
    std::string out;
    if (headed) out += "==> " + result.item.path + " <==\n";
    switch (result.kind) {
        case BatchKind::text:
            for (const Text& line : result.lines) out += utf8(line) + "\n";
            break;
        // The plate number and the colour word share one line, separated by a space.
        case BatchKind::plate: out += utf8(result.plateNumber) + " " + utf8(result.plateColour) + "\n"; break;
        case BatchKind::compare: out += utf8(result.score) + "\n"; break;
    }
    return out;
}

std::string batchJsonRecord(const BatchResult& result) {
    JsonValue record = JsonValue::object();
    JsonObject& o = record.objectValue();
    o.set("path", JsonValue::string(result.item.path));
    // second_path appears only for comparisons.
    if (result.kind == BatchKind::compare) o.set("second_path", JsonValue::string(result.item.secondPath));
    o.set("ok", JsonValue::boolean(result.ok));
    switch (result.kind) {
        case BatchKind::text: {
            JsonValue lines = JsonValue::array();
            for (const Text& line : result.lines) lines.arrayValue().push_back(JsonValue::string(utf8(line)));
            o.set("lines", std::move(lines));
            break;
        }
        case BatchKind::plate:
            o.set("plate_number", JsonValue::string(utf8(result.plateNumber)));
            o.set("plate_colour", JsonValue::string(utf8(result.plateColour)));
            break;
        case BatchKind::compare: o.set("score", numberOrNull(result.score)); break;
    }
    // error_code is a number when it is numeric, and null when the service sent none.
    o.set("error_code", numberOrNull(result.errorCode));
    o.set("error_msg", JsonValue::string(utf8(result.errorMessage)));
    o.set("problem", JsonValue::string(result.problem));
    o.set("transport", JsonValue::string(transportCauseName(result.transport)));
    o.set("elapsed_ms", JsonValue::number(static_cast<double>(result.elapsedMs)));
    o.set("attempts", JsonValue::number(result.attempts));
    // If serialisation fails, an empty object keeps one record per line.
    return stringifyJson(record).value_or("{}") + "\n";
}

std::string batchCsvHeader() {
    // Eleven columns in batchCsvRecord's order; unlike JSON there is no attempts column.
    return "path,ok,lines,plate_number,plate_colour,score,error_code,error_msg,problem,transport,elapsed_ms\r\n";
}

std::string batchCsvRecord(const BatchResult& result) {
    std::string path = result.item.path;
    // Both paths share one field, joined by a space.
    if (result.kind == BatchKind::compare) path += " " + result.item.secondPath;
    const std::string fields[] = {
        path,
        result.ok ? "1" : "0",
        joinedLines(result),
        utf8(result.plateNumber),
        utf8(result.plateColour),
        utf8(result.score),
        utf8(result.errorCode),
        utf8(result.errorMessage),
        result.problem,
        transportCauseName(result.transport),
        std::to_string(result.elapsedMs),
    };
    std::string line;
    for (const std::string& field : fields) {
        // The address check keeps an empty first field from dropping the comma before the second
        // field.
        if (!line.empty() || &field != &fields[0]) line += ',';
        line += csvField(field);
    }
    return line + "\r\n";
}

std::string batchRecord(BatchFormat format, const BatchResult& result, bool headed) {
    switch (format) {
        case BatchFormat::text: return batchTextRecord(result, headed);
        case BatchFormat::json: return batchJsonRecord(result);
        case BatchFormat::csv: return batchCsvRecord(result);
    }
    return {};
}

std::string batchFailureLine(const BatchResult& result) {
    std::string line = result.item.path;
    if (result.kind == BatchKind::compare) line += " " + result.item.secondPath;
    line += ": ";
    // A service error code takes precedence over problem, and the transport cause is appended
    // whenever it is not none.
    if (!result.errorCode.empty()) {
        line += "error " + utf8(result.errorCode);
        if (!result.errorMessage.empty()) line += " " + utf8(result.errorMessage);
    } else {
        line += result.problem.empty() ? "failed" : result.problem;
    }
    if (result.transport != TransportCause::none) line += std::string(" (") + transportCauseName(result.transport) + ")";
    return line;
}

}  // namespace vd
