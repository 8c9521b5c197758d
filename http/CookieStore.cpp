/*
 * Keeps cookies in memory, following the storage and retrieval steps of RFC 6265. set parses one
 * Set-Cookie value received for a URL and then stores, replaces or deletes a cookie. cookiesFor
 * builds the Cookie header for a URL. Cookies are keyed by name, domain and path, and a
 * replacement keeps its creation number, which breaks ties in the sort order. A mutex guards the
 * list during each of set, cookiesFor and clear.
 */
#include "http/CookieStore.h"

#include <algorithm>
#include <string>
#include <ctime>
#include <string_view>
#include <vector>

#include "http/UrlCracker.h"
#include "platform/http/AsciiText.h"
#include "platform/http/HttpConstants.h"
#include "platform/http/HttpDate.h"

namespace vd {
namespace {

using platform::kSchemeHttps;
using platform::detail::lowerAscii;
using platform::detail::trimBlanks;

bool isIpAddress(std::string_view host) {
    // Any colon is taken as an IPv6 address; otherwise only digits and dots count as an IPv4
    // address.
    if (host.find(':') != std::string_view::npos) return true;
    return !host.empty() && host.find_first_not_of("0123456789.") == std::string_view::npos;
}

// RFC 6265 5.1.3.
bool domainMatches(std::string_view host, std::string_view domain) {
    if (host == domain) return true;
    // A suffix match needs a dot just before it: a.example.com matches example.com, but
    // badexample.com does not. Hosts that are IP addresses match only exactly.
    return !isIpAddress(host) && host.size() > domain.size() + 1 && host.substr(host.size() - domain.size()) == domain &&
           host[host.size() - domain.size() - 1] == '.';
}

// RFC 6265 5.1.4.
Text defaultPath(std::string_view uriPath) {
    if (uriPath.empty() || uriPath.front() != '/') return "/";
    const std::size_t last = uriPath.rfind('/');
    // For example, /a/b gives /a, while /a and paths not starting with / give /.
    if (last == 0) return "/";
    return Text(uriPath.substr(0, last));
}

bool pathMatches(std::string_view requestPath, std::string_view cookiePath) {
    if (requestPath == cookiePath) return true;
    if (requestPath.substr(0, cookiePath.size()) != cookiePath) return false;
    // Prefix matches count only at a path boundary: cookie path /docs matches /docs/x but not
    // /docsx.
    return cookiePath.back() == '/' || requestPath[cookiePath.size()] == '/';
}

}  // namespace

bool CookieStore::set(const Text& url, const Text& name, const Text& data) {
    const std::optional<CrackedUrl> cracked = crackUrl(url);
    // Unparsable URLs and empty names are refused outright.
    if (!cracked || name.empty()) return false;
    Cookie cookie;
    cookie.name = name;
    const Text host = lowerAscii(cracked->host);
    std::string_view rest = data;
    const std::size_t valueEnd = rest.find(';');
    // The value runs up to the first semicolon, trimmed of blanks; the attributes follow it.
    cookie.value = Text(trimBlanks(rest.substr(0, valueEnd)));
    rest = valueEnd == std::string_view::npos ? std::string_view{} : rest.substr(valueEnd + 1);
    std::optional<std::int64_t> maxAge;
    std::optional<std::int64_t> expires;
    std::optional<Text> domain;
    std::optional<Text> path;
    while (!rest.empty()) {
        const std::size_t end = rest.find(';');
        const std::string_view attribute = trimBlanks(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        const std::size_t equals = attribute.find('=');
        const Text key = lowerAscii(trimBlanks(attribute.substr(0, equals)));
        const std::string_view value = equals == std::string_view::npos ? std::string_view{} : trimBlanks(attribute.substr(equals + 1));
        if (key == "domain" && !value.empty()) {
            // A leading dot is dropped, so .example.com and example.com name the same domain.
            domain = lowerAscii(value.front() == '.' ? value.substr(1) : value);
        } else if (key == "path" && !value.empty() && value.front() == '/') {
            path = Text(value);
        } else if (key == "secure") {
            cookie.secure = true;
        } else if (key == "max-age" && !value.empty()) {
            const bool digits = value.find_first_not_of("-0123456789") == std::string_view::npos;
            // A negative or all-zero Max-Age makes the cookie expire at once.
            if (digits && (value.front() == '-' || value.find_first_not_of('0') == std::string_view::npos)) {
                maxAge = 0;
            } else if (digits && value.find('-') == std::string_view::npos) {
                // More than 12 digits is capped at 999999999999 seconds so that stoll cannot
                // overflow. A value with a minus sign after its first character is ignored.
                maxAge = value.size() > 12 ? std::int64_t{999999999999} : std::stoll(std::string(value));
            }
        } else if (key == "expires") {
            expires = platform::httpDateSeconds(Text(value));
        }
    }
    if (domain && !domain->empty()) {
        // A Domain that does not cover the request host rejects the whole cookie.
        if (!domainMatches(host, *domain)) return false;
        cookie.domain = *domain;
        cookie.hostOnly = false;
    } else {
        cookie.domain = host;
    }
    cookie.path = path ? *path : defaultPath(cracked->path);
    const std::int64_t now = std::time(nullptr);
    if (maxAge) {
        // Max-Age takes precedence over Expires. A value of 0 or less sets the expiry to now,
        // which the next line treats as expired.
        cookie.expires = *maxAge <= 0 ? now : now + *maxAge;
    } else {
        cookie.expires = expires;
    }
    const bool expired = cookie.expires && *cookie.expires <= now;

    const std::lock_guard lock(mutex_);
    auto same = std::find_if(cookies_.begin(), cookies_.end(), [&](const Cookie& c) {
        return c.name == cookie.name && c.domain == cookie.domain && c.path == cookie.path;
    });
    // An expired cookie removes any stored cookie with the same name, domain and path, and is not
    // stored itself; this still returns true.
    if (expired) {
        if (same != cookies_.end()) cookies_.erase(same);
        return true;
    }
    if (same != cookies_.end()) {
        // Keeps the old creation number, so the replaced cookie holds its place among ties.
        cookie.creation = same->creation;
        *same = cookie;
    } else {
        cookie.creation = nextCreation_++;
        cookies_.push_back(cookie);
    }
    return true;
}

Text CookieStore::cookiesFor(const Text& url) const {
    const std::optional<CrackedUrl> cracked = crackUrl(url);
    if (!cracked) return {};
    const Text host = lowerAscii(cracked->host);
    // An empty URL path is matched as /.
    const Text path = cracked->path.empty() ? Text("/") : cracked->path;
    const bool secureUrl = cracked->scheme == kSchemeHttps;

    const std::int64_t now = std::time(nullptr);
    std::vector<Cookie> matching;
    {
        const std::lock_guard lock(mutex_);
        for (const Cookie& c : cookies_) {
            // Host-only cookies need the exact host; others also go to subdomains.
            const bool hostOk = c.hostOnly ? host == c.domain : domainMatches(host, c.domain);
            const bool current = !c.expires || *c.expires > now;
            if (hostOk && current && pathMatches(path, c.path) && (!c.secure || secureUrl)) matching.push_back(c);
        }
    }
    // Longer paths come first. Ties then follow order_: OlderFirst sorts by creation number,
    // otherwise by longer domain, then longer name, then newest first.
    std::stable_sort(matching.begin(), matching.end(), [this](const Cookie& a, const Cookie& b) {
        if (a.path.size() != b.path.size()) return a.path.size() > b.path.size();
        if (order_ == Order::OlderFirst) return a.creation < b.creation;
        if (a.domain.size() != b.domain.size()) return a.domain.size() > b.domain.size();
        if (a.name.size() != b.name.size()) return a.name.size() > b.name.size();
        return a.creation > b.creation;
    });
    Text out;
    for (const Cookie& c : matching) {
        if (!out.empty()) out += "; ";
        out += c.name + "=" + c.value;
    }
    return out;
}

void CookieStore::clear() {
    const std::lock_guard lock(mutex_);
    cookies_.clear();
}

}  // namespace vd
