/*
 * Routes cookies by cookie mode through three stores: the session's CookieStore, filled from each
 * answered hop; the object's jar, kept as text and rebuilt into a CookieJar for each change; and
 * the shared store, keyed by the current URL. Response cookies come from rawHeaders_ after
 * readResponseHeaders. Outgoing ones are attached by prepareRequest, or by exchange in Session
 * mode. Every jar change goes through keepJar, which rewrites both the jar text and its recorded
 * length.
 */
#include "http/HttpClient.h"

#include <algorithm>

#include "common/TextCut.h"
#include "common/TextSearch.h"
#include "common/TextTrimAndCase.h"
#include "http/CookieJar.h"
#include "http/HeaderBlock.h"
#include "http/HttpClientDetail.h"
#include "http/ResponseHeaderValues.h"
#include "platform/http/HttpConstants.h"
#include "http/SharedCookieStore.h"

// The three ways of keeping cookies: the session's store, the object's jar, the shared store.
namespace vd {

namespace p = vd::platform;
using namespace vd::httpclient;

void HttpClient::keepJar(const CookieJar& jar) {
    cookieJar_ = jar.text();
    cookieJarLength_ = jar.recordedLength();
}

void HttpClient::setCookieMode(std::optional<int> mode) {
    // No argument selects Jar; a value below Session or above SharedStore falls back to Session.
    const int m = mode.value_or(static_cast<int>(CookieMode::Jar));
    const bool known = m >= static_cast<int>(CookieMode::Session) && m <= static_cast<int>(CookieMode::SharedStore);
    cookieMode_ = static_cast<std::int32_t>(known ? m : static_cast<int>(CookieMode::Session));
}

// The skip flag is unused here; takeResponseItem handles each item.
void HttpClient::jarResponseCookies(std::optional<bool>) {
    CookieJar jar = jarOf(*this);
    for (const Text& item : setCookieItems(rawHeaders_)) jar.takeResponseItem(item);
    keepJar(jar);
}

void HttpClient::storeResponseCookies(std::optional<bool> skipEmptyCookies) {
    const bool skip = skipEmptyCookies.value_or(false);
    for (const Text& item : setCookieItems(rawHeaders_)) {
        const int equals = findText(item, "=");
        if (equals == -1) continue;
        const Text name = leftOfText(item, equals - 1);
        // A deleted cookie is stored with an empty value; with skip set, blank values, deleted
        // ones included, are not stored.
        const Text value = marksDeletedCookie(item) ? Text() : middleOfText(item, equals + 1, textLength(item) - equals - 1);
        if (skip && trimStart(value).empty()) continue;
        setStoredCookie(currentUrl_, name, value);
    }
}

void HttpClient::keepSessionCookies() {
    if (!request_ || !result_.answered()) return;
    const Text& url = request_->url;
    for (const std::string_view line : HeaderBlock(result_.rawHeaders).values("Set-Cookie")) {
        const Text item = trimStart(Text(line));
        const std::size_t equals = item.find('=');
        if (equals == Text::npos) continue;
        // The name is trimmed, and the rest of the line, attributes included, goes to
        // CookieStore::set, which reads Domain, Path, Max-Age and Expires from it.
        sessionCookies_.set(url, trimBoth(item.substr(0, equals)), item.substr(equals + 1));
    }
}

bool HttpClient::storeCookies(const Text& cookies) {
    if (cookies.empty()) return false;
    bool stored = false;
    // The result is true once any piece with an equals sign was stored: "a=1; junk" stores a and
    // returns true.
    for (const Text& piece : splitText(cookies, ";")) {
        const Text part = trimStart(piece);
        const int equals = findText(part, "=");
        if (equals == -1) continue;
        setStoredCookie(currentUrl_, leftOfText(part, equals - 1), middleOfText(part, equals + 1, textLength(part)));
        stored = true;
    }
    return stored;
}

bool HttpClient::attachJarCookies() { return addHeaderLines("Cookie:" + jarOf(*this).inner(), kAddOrReplace); }

bool HttpClient::attachStoredCookies() {
    const Text cookies = storedCookies(currentUrl_);
    if (cookies.empty()) return false;
    return addHeaderLines("Cookie:" + cookies, kAddOrReplace);
}

bool HttpClient::setCookieHeader(const Text& cookies) {
    // Jar and store modes merge the text into their store, and prepareRequest attaches it later;
    // only Session mode sets the header directly.
    if (cookieModeOf(*this) == CookieMode::Jar) return mergeIntoJar(cookies);
    if (cookieModeOf(*this) == CookieMode::SharedStore) return storeCookies(cookies);
    if (!request_) return false;
    requestCookiesDisabled_ = true;
    return setHeader("Cookie", cookies);
}

Text HttpClient::cookieJarText(const std::optional<Text>& cookies) {
    // With no argument the jar is read; with one it replaces the jar and is returned unchanged.
    if (!cookies) return jarOf(*this).inner();
    keepJar(CookieJar::fromCookies(*cookies));
    return *cookies;
}

Text HttpClient::jarCookie(const Text& name, std::optional<bool> withName) {
    return jarOf(*this).value(name, withName.value_or(false));
}

bool HttpClient::mergeIntoJar(const Text& cookies) {
    CookieJar jar = jarOf(*this);
    // A failed merge leaves the kept jar untouched, as does a failed remove.
    if (!jar.merge(cookies)) return false;
    keepJar(jar);
    return true;
}

bool HttpClient::removeFromJar(const Text& names) {
    CookieJar jar = jarOf(*this);
    if (!jar.remove(names)) return false;
    keepJar(jar);
    return true;
}

Text HttpClient::responseCookies() {
    if (rawHeaders_.empty()) return {};
    Text collected;
    for (const Text& item : setCookieItems(rawHeaders_)) {
        if (!marksDeletedCookie(item)) collected += item + " ";
    }
    if (!collected.empty()) collected.resize(collected.size() - std::min<std::size_t>(2, collected.size()));
    return collected;
}

Text HttpClient::responseCookie(const Text& name) {
    if (rawHeaders_.empty()) return {};
    return literalSetCookieValue(rawHeaders_, name);
}

}  // namespace vd
