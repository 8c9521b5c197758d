#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "common/Text.h"

namespace vd {

// Cookies in memory, matched to URLs by host and path as RFC 6265 5.1.3 and 5.1.4 say. Safe to
// use from several threads.
class CookieStore {
public:
    // The order of cookiesFor. OlderFirst: longer paths first, then the earlier created (RFC 6265
    // 5.4). NewerFirst, the order the session cookies of mode 0 have always gone out in: longer
    // paths, then longer domains, then longer names first, then the later created.
    enum class Order { OlderFirst, NewerFirst };

    explicit CookieStore(Order order = Order::OlderFirst) : order_(order) {}
    CookieStore(const CookieStore&) = delete;
    CookieStore& operator=(const CookieStore&) = delete;

    // Sets a cookie for a URL. `data` is the value, optionally followed by "; " attributes:
    // Domain, Path, Secure, Max-Age and Expires (a Max-Age of 0 or less, or an Expires date that
    // has passed, deletes the cookie; Max-Age wins over Expires). Without Domain the cookie is
    // host-only; without Path its path is the URL's directory. False for a URL that is not http
    // or https, an empty name, or a Domain that the URL's host does not match.
    bool set(const Text& url, const Text& name, const Text& data);
    // The unexpired cookies for a URL as "name1=value1; name2=value2" in the store's order; the
    // empty text when there are none. Secure cookies only for https URLs.
    Text cookiesFor(const Text& url) const;
    void clear();

private:
    struct Cookie {
        Text name;
        Text value;
        Text domain;  // lower case
        Text path;
        bool hostOnly = true;
        bool secure = false;
        std::optional<std::int64_t> expires;  // seconds since 1970; none: with the store
        std::uint64_t creation = 0;
    };

    const Order order_;
    mutable std::mutex mutex_;
    std::vector<Cookie> cookies_;
    std::uint64_t nextCreation_ = 0;
};

}  // namespace vd
