/*
 * Keeps a JSON value tree behind the shared pointer engine and reads and writes it by path, taking
 * and returning GBK text while the tree holds UTF-8. Each operation turns its path into
 * MemberSteps through the paths cache, and the PathJoin chosen decides which path forms are
 * accepted. Reads resolve the steps through evaluate or resolveSteps; writes go through
 * assignAtSteps and findAtSteps. Sub-documents are made by stringifying the target and parsing
 * that text into a new JsonDocument, so they share nothing with their source.
 */
#include "json/JsonDocument.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "common/Numbers.h"
#include "json/JsonParser.h"
#include "json/JsonPath.h"
#include "json/JsonSerializer.h"
#include "json/NumberText.h"
#include "json/TextExtract.h"
#include "json/Utf8.h"
#include "platform/text/CodePage.h"

namespace vd {
namespace {

// The JSON model holds UTF-8.
std::string toUtf8(std::string_view gbk) { return platform::gbkToUtf8Bytes(gbk); }
Text toGbk(std::string_view utf8) { return platform::utf8ToGbkBytes(utf8); }

// Steps that could not be formed from the path give a failed target, never the root.
PathTarget evaluate(const JsonValue& root, const MemberSteps& steps) {
    if (!steps) return PathTarget::failed();
    return resolveSteps(root, *steps);
}

// An argument that is only white space is no argument: eval() gives undefined.
bool isBlank(std::string_view utf8) { return trimScriptSpace(utf8).empty(); }

// A JSON text given as a value; nullopt when it is not JSON.
std::optional<JsonValue> jsonArgument(std::string_view gbk) { return parseJson(toUtf8(gbk)); }

// The text as it is, or with asJson the value its JSON denotes.
std::optional<JsonValue> valueArgument(std::string_view gbk, bool asJson) {
    if (!asJson) return JsonValue::string(toUtf8(gbk));
    return jsonArgument(gbk);
}

// As eval(text): undefined for a blank text, the JSON value, or nullopt.
std::optional<JsonValue> evalArgument(std::string_view gbk) {
    const std::string utf8 = toUtf8(gbk);
    if (isBlank(utf8)) return JsonValue();
    return parseJson(utf8);
}

// A failed evaluation, or a value that stringifyJson cannot express, gives empty text.
Text jsonTextOf(const PathTarget& target) {
    if (target.failedEvaluation()) return {};
    const std::optional<std::string> json = stringifyJson(target.value());
    return json ? toGbk(*json) : Text();
}

// The script's ToNumber; 0 where that gives NaN, and for null and undefined.
double numberOf(const JsonValue& value) {
    // Arrays go through their display text, as ToNumber does; objects, null, undefined and holes
    // stay 0.
    double number = 0;
    switch (value.kind()) {
    case JsonValue::Kind::Boolean: number = value.booleanValue() ? 1 : 0; break;
    case JsonValue::Kind::Number: number = value.numberValue(); break;
    case JsonValue::Kind::String: number = ecmaStringToNumber(value.stringValue()); break;
    case JsonValue::Kind::Array: number = ecmaStringToNumber(scriptDisplayText(value)); break;
    default: break;
    }
    return std::isnan(number) ? 0 : number;
}

// Arrays count only present elements, so holes are skipped; scalars count 0.
int ownMemberCount(const JsonValue& value) {
    if (value.isObject()) return static_cast<int>(value.objectValue().size());
    if (!value.isArray()) return 0;
    return static_cast<int>(value.arrayValue().presentCount());
}

// Array.prototype.splice(index, 1).
void spliceOne(JsonValue& value, long long index) {
    if (!value.isArray()) return;
    JsonArray& elements = value.arrayValue();
    const long long size = static_cast<long long>(elements.size());
    // A negative index counts from the end and is clamped at 0. With size 3, index -1 removes
    // element 2, index -5 removes element 0, and index 3 or more removes nothing.
    const long long start = index < 0 ? std::max(size + index, 0LL) : std::min(index, size);
    if (start < size) elements.erase(static_cast<std::size_t>(start));
}

}  // namespace

// Every document starts with an empty object as its root.
JsonDocument::JsonDocument() { createEngine(); }

JsonDocument::~JsonDocument() = default;
// The defaulted copy copies the shared pointer, so a copy, including one made by copy(), works on
// the same tree as its source until one of them calls parse.
JsonDocument::JsonDocument(const JsonDocument& other) = default;
JsonDocument& JsonDocument::operator=(const JsonDocument& other) = default;

std::unique_ptr<JsonDocument> JsonDocument::copy() const { return std::make_unique<JsonDocument>(*this); }

void JsonDocument::createEngine() { engine = std::make_shared<JsonValue>(JsonValue::object()); }

const MemberSteps& JsonDocument::steps(std::string_view path, PathJoin join) const { return paths.steps(path, join); }

// A fresh root is created first, so a document sharing its tree with a copy stops sharing. A blank
// text leaves undefined and an unparsable one null; the result tells whether the root ended up
// neither of these.
bool JsonDocument::parseUtf8(std::string_view utf8) {
    createEngine();
    if (!engine) return false;
    if (isBlank(utf8)) {
        *engine = JsonValue();
    } else if (std::optional<JsonValue> value = parseJson(utf8)) {
        *engine = std::move(*value);
    } else {
        *engine = JsonValue::null();
    }
    return !engine->isNullish();
}

bool JsonDocument::parse(std::string_view text) { return parseUtf8(toUtf8(text)); }

Text JsonDocument::toText() const {
    if (!engine) return {};
    return jsonTextOf(PathTarget::of(*engine));
}

// With asJson an empty value is read as {}, a blank but non-empty one assigns undefined, and text
// that is not JSON changes nothing. Without asJson the value is stored as a string.
void JsonDocument::setText(std::string_view path, std::string_view value, bool asJson) {
    if (!engine) return;
    const MemberSteps& steps = this->steps(path, PathJoin::Dot);
    if (!steps) return;
    std::optional<JsonValue> member = asJson ? evalArgument(value.empty() ? "{}" : value)
                                             : JsonValue::string(toUtf8(value));
    if (member) assignAtSteps(*engine, *steps, std::move(*member));
}

// Unlike setText, an empty json counts as blank and assigns undefined.
void JsonDocument::setJson(std::string_view path, std::string_view json) {
    if (!engine) return;
    const MemberSteps& steps = this->steps(path, PathJoin::Dot);
    if (!steps) return;
    if (std::optional<JsonValue> member = evalArgument(json)) assignAtSteps(*engine, *steps, std::move(*member));
}

// Non-finite numbers are ignored. A finite one is stored as the number read back from
// formatNumber13g's text, so only the precision of that text survives.
void JsonDocument::setNumber(std::string_view path, double number) {
    if (!engine || !std::isfinite(number)) return;
    const MemberSteps& steps = this->steps(path, PathJoin::Dot);
    if (!steps) return;
    assignAtSteps(*engine, *steps, JsonValue::number(ecmaStringToNumber(formatNumber13g(number))));
}

// A failed path gives 0; otherwise the value converts as numberOf does.
double JsonDocument::getNumber(std::string_view path) const {
    if (!engine) return 0;
    const PathTarget target = evaluate(*engine, steps(path, PathJoin::Dot));
    return target.failedEvaluation() ? 0 : numberOf(target.value());
}

Text JsonDocument::getJson(std::string_view path) const {
    if (!engine) return {};
    return jsonTextOf(evaluate(*engine, steps(path, PathJoin::Dot)));
}

// Accepts both dot and bracket paths. Without asJson, values come back in their display text, and
// numbers reached through a dot path come back in the 13-digit form.
Text JsonDocument::getText(std::string_view path, bool asJson) const {
    if (!engine) return {};
    const PathTarget target = evaluate(*engine, steps(path, PathJoin::DotOrBracket));
    if (asJson) return jsonTextOf(target);
    if (target.failedEvaluation()) return {};
    // Only a path joined with "." has a type code, so only there a number takes the 13-digit form.
    const bool joinedWithDot = path.empty() || path[0] != '[';
    if (joinedWithDot && target.value().kind() == JsonValue::Kind::Number) {
        return formatNumber13g(target.value().numberValue());
    }
    return toGbk(scriptDisplayText(target.value()));
}

// Always returns a document. A failed path or a value that cannot be stringified gives blank text,
// so the new document's root is undefined.
JsonDocument JsonDocument::getDocument(std::string_view path) const {
    JsonDocument document;
    std::optional<std::string> json;
    if (engine) {
        const PathTarget target = evaluate(*engine, steps(path, PathJoin::DotOrBracket));
        if (!target.failedEvaluation()) json = stringifyJson(target.value());
    }
    document.parseUtf8(json ? *json : std::string());
    return document;
}

// A failed path counts 0; objects count members and arrays count present elements.
int JsonDocument::memberCount(std::string_view path) const {
    if (!engine) return 0;
    const PathTarget target = evaluate(*engine, steps(path, PathJoin::RootOrDotOrBracket));
    return target.failedEvaluation() ? 0 : ownMemberCount(target.value());
}

// Does nothing when the path fails to resolve, or when the step count plus one plus the element's
// depth exceeds kJsonMaxDepth. For example, two steps and an element of depth 3 total 6.
void JsonDocument::appendElement(std::string_view value, std::string_view path, bool asJson) {
    if (!engine) return;
    const MemberSteps& steps = this->steps(path, PathJoin::RootOrDot);
    if (!steps) return;
    // With asJson a blank value pushes nothing, but the target still becomes an array.
    std::optional<JsonValue> element;
    if (!asJson || !isBlank(toUtf8(value))) {
        element = valueArgument(value, asJson);
        if (!element) return;
    }
    if (resolveSteps(*engine, *steps).failedEvaluation()) return;
    const int elementDepth = element ? element->depth() : 0;
    if (static_cast<long long>(steps->size()) + 1 + elementDepth > kJsonMaxDepth) return;

    JsonValue* existing = findAtSteps(*engine, *steps);
    // An existing array receives the element. Anything else at the path is replaced by a new array
    // that holds the element, or by an empty array for a blank JSON value.
    if (existing != nullptr && existing->isArray()) {
        if (element) existing->arrayValue().push_back(std::move(*element));
        return;
    }
    JsonValue fresh = JsonValue::array();
    if (element) fresh.arrayValue().push_back(std::move(*element));
    // Empty steps address the root itself.
    if (steps->empty()) {
        *engine = std::move(fresh);
    } else {
        assignAtSteps(*engine, *steps, std::move(fresh));
    }
}

JsonDocument JsonDocument::getElementDocument(int index, std::string_view path) const {
    JsonDocument document;
    std::optional<std::string> json;
    if (engine) {
        // The steps are copied here, so adding the index step leaves the cached steps untouched.
        if (MemberSteps steps = this->steps(path, PathJoin::RootOrDot)) {
            steps->push_back(indexStepName(index));
            const PathTarget target = resolveSteps(*engine, *steps);
            if (!target.failedEvaluation()) json = stringifyJson(target.value());
        }
    }
    document.parseUtf8(json ? *json : std::string());
    return document;
}

Text JsonDocument::getElementText(int index, std::string_view path, bool asJson) const {
    if (!engine) return {};
    MemberSteps steps = this->steps(path, PathJoin::RootOrDot);
    if (!steps) return {};
    steps->push_back(indexStepName(index));
    const PathTarget target = resolveSteps(*engine, *steps);
    if (asJson) return jsonTextOf(target);
    return target.failedEvaluation() ? Text() : toGbk(scriptDisplayText(target.value()));
}

void JsonDocument::setElement(int index, std::string_view value, bool asJson) {
    if (!engine) return;
    std::optional<JsonValue> element = valueArgument(value, asJson);
    if (!element) return;
    // The index is the only step, so it addresses a member of the root.
    assignAtSteps(*engine, {indexStepName(index)}, std::move(*element));
}

void JsonDocument::removeElement(int index) {
    // Works only when the root is an array; as with splice, a negative index counts from the end.
    if (engine) spliceOne(*engine, index);
}

void JsonDocument::removeElementAt(std::string_view path) {
    if (!engine) return;
    // The path is split at its first [, so a.b[2] yields the array path a.b and the index text 2.
    const Text arrayPath = extractBefore(path, "[");
    const Text indexText = extractBetween(path, "[", "]");
    const MemberSteps& steps = this->steps(arrayPath, PathJoin::Dot);
    if (!steps) return;
    const PathTarget target = resolveSteps(*engine, *steps);
    if (target.failedEvaluation()) return;
    // The member goes back as a copy made through JSON text; a missing member is not created.
    const std::optional<std::string> json = stringifyJson(target.value());
    if (!json) return;
    std::optional<JsonValue> shortened = parseJson(*json);
    if (!shortened) return;
    spliceOne(*shortened, textToInteger(indexText));
    assignAtSteps(*engine, *steps, std::move(*shortened));
}

void JsonDocument::reset(int typeCode) {
    if (!engine) return;
    // The null and object type codes give an empty object and the array code an empty array; any
    // other code leaves the root as it is.
    if (typeCode == kTypeNull || typeCode == kTypeObject) {
        *engine = JsonValue::object();
    } else if (typeCode == kTypeArray) {
        *engine = JsonValue::array();
    }
}

void JsonDocument::setRoot(std::string_view value, bool asJson) {
    if (!engine) return;
    // Text that is not JSON, when asJson is set, leaves the root unchanged.
    if (std::optional<JsonValue> root = valueArgument(value, asJson)) *engine = std::move(*root);
}

// True only when the path resolves to a value that is neither null nor undefined.
bool JsonDocument::hasValue(std::string_view path) const {
    if (!engine) return false;
    const PathTarget target = evaluate(*engine, steps(path, PathJoin::Dot));
    return !target.failedEvaluation() && !target.value().isNullish();
}

int JsonDocument::memberNames(std::vector<Text>& names, std::string_view path) const {
    // names is cleared first. Object member names come in their stored order, present array
    // indexes come as decimal text, and other kinds add nothing; the count of names is returned.
    names.clear();
    if (!engine) return 0;
    const PathTarget target = evaluate(*engine, steps(path, PathJoin::RootOrDotOrBracket));
    if (target.failedEvaluation()) return 0;
    const JsonValue& value = target.value();
    if (value.isObject()) {
        for (const JsonMember& member : value.objectValue().members()) names.push_back(toGbk(member.name));
    } else if (value.isArray()) {
        value.arrayValue().forEachPresent(
            [&](std::size_t index, const JsonValue&) { names.push_back(std::to_string(index)); });
    }
    return static_cast<int>(names.size());
}

int JsonDocument::typeOf(std::string_view path) const {
    if (!engine) return kTypeOther;
    // A failed path gives kTypeOther, while holes and undefined report as null.
    const PathTarget target = evaluate(*engine, steps(path, PathJoin::RootOrDot));
    if (target.failedEvaluation()) return kTypeOther;
    switch (target.value().kind()) {
    case JsonValue::Kind::Undefined:
    case JsonValue::Kind::Hole:
    case JsonValue::Kind::Null: return kTypeNull;
    case JsonValue::Kind::Boolean: return kTypeBoolean;
    case JsonValue::Kind::Number: return kTypeNumber;
    case JsonValue::Kind::String: return kTypeString;
    // The array test reads the JSON form through the path with "." added, which an empty path
    // cannot address: an array held at the top counts as an object.
    case JsonValue::Kind::Array: return path.empty() ? kTypeObject : kTypeArray;
    case JsonValue::Kind::Object: return kTypeObject;
    }
    return kTypeOther;
}

void JsonDocument::clear() {
    // Resets the root to an empty object, unlike reset, which can also give an array.
    if (engine) *engine = JsonValue::object();
}

}  // namespace vd
