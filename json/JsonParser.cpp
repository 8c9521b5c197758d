#include "json/JsonParser.h"

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "json/Utf8.h"

namespace vd {
namespace {

using Library = nlohmann::json;

// Builds the value from the library's SAX events; containers under construction sit on a stack.
class ModelBuilder {
public:
    bool null() { return add(JsonValue::null()); }
    bool boolean(bool value) { return add(JsonValue::boolean(value)); }
    // Non-negative integers come as unsigned, so a signed 0 was written "-0".
    bool number_integer(Library::number_integer_t value) {
        return add(JsonValue::number(value == 0 ? -0.0 : static_cast<double>(value)));
    }
    bool number_unsigned(Library::number_unsigned_t value) {
        return add(JsonValue::number(static_cast<double>(value)));
    }
    bool number_float(Library::number_float_t value, const Library::string_t& /*text*/) {
        return add(JsonValue::number(value));
    }
    // Strings are copied: the library reuses its token buffer, which a move would take away.
    bool string(Library::string_t& value) { return add(JsonValue::string(value)); }
    bool binary(Library::binary_t& /*value*/) { return false; }

    bool start_object(std::size_t /*count*/) { return open(JsonValue::object()); }
    bool key(Library::string_t& name) {
        stack_.back().pendingName = name;
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t /*count*/) { return open(JsonValue::array()); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t /*position*/, const std::string& /*token*/, const nlohmann::detail::exception& /*e*/) {
        return false;
    }

    std::optional<JsonValue> take() {
        if (!complete_ || !stack_.empty()) return std::nullopt;
        return std::move(root_);
    }

private:
    struct Frame {
        JsonValue container;
        std::string pendingName;
    };

    bool open(JsonValue container) {
        if (stack_.size() >= static_cast<std::size_t>(kJsonMaxDepth)) return false;
        stack_.push_back(Frame{std::move(container), {}});
        return true;
    }

    bool close() {
        JsonValue done = std::move(stack_.back().container);
        stack_.pop_back();
        return add(std::move(done));
    }

    bool add(JsonValue value) {
        if (stack_.empty()) {
            root_ = std::move(value);
            complete_ = true;
            return true;
        }
        Frame& top = stack_.back();
        if (top.container.isArray()) {
            top.container.arrayValue().push_back(std::move(value));
        } else {
            top.container.objectValue().set(std::move(top.pendingName), std::move(value));
            top.pendingName.clear();
        }
        return true;
    }

    std::vector<Frame> stack_;
    JsonValue root_;
    bool complete_ = false;
};

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The text with every \u escape of an unpaired surrogate turned into \ufffd; nullopt when it has none.
std::optional<std::string> withLoneSurrogatesReplaced(std::string_view text) {
    std::string out;
    bool replaced = false;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) continue;
        char32_t unit = 0;
        if (text[i + 1] != 'u' || !readHexDigits(text, i + 2, 4, unit)) {
            ++i;  // some other escape, or no escape at all: the parser judges it
            continue;
        }
        char32_t low = 0;
        if (isHighSurrogate(unit) && text.substr(i + 6, 2) == "\\u" && readHexDigits(text, i + 8, 4, low) &&
            isLowSurrogate(low)) {
            i += 11;
            continue;
        }
        if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            out.append(text.substr(copied, i - copied));
            out += "\\ufffd";
            replaced = true;
            copied = i + 6;
        }
        i += 5;
    }
    if (!replaced) return std::nullopt;
    out.append(text.substr(copied));
    return out;
}

std::optional<JsonValue> parseWhole(std::string_view utf8) {
    ModelBuilder builder;
    // The library reports failures through the handler; nothing is thrown for bad input.
    try {
        if (!Library::sax_parse(utf8.begin(), utf8.end(), &builder, nlohmann::json::input_format_t::json, true, false)) {
            return std::nullopt;
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return builder.take();
}

}  // namespace

std::optional<JsonValue> parseJson(std::string_view utf8) {
    if (std::optional<JsonValue> value = parseWhole(utf8)) return value;
    // The library refuses an unpaired surrogate escape; one bad character should not lose the text.
    if (const std::optional<std::string> repaired = withLoneSurrogatesReplaced(utf8)) return parseWhole(*repaired);
    return std::nullopt;
}

}  // namespace vd
