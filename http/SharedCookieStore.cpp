/*
 * Routes the three free functions to one function-local static CookieStore, created on first use
 * and kept until the process ends.
 */
#include "http/SharedCookieStore.h"

#include "http/CookieStore.h"

namespace vd {
namespace {

CookieStore& sharedStore() {
    static CookieStore instance;
    return instance;
}

}  // namespace

bool setStoredCookie(const Text& url, const Text& name, const Text& data) { return sharedStore().set(url, name, data); }

Text storedCookies(const Text& url) { return sharedStore().cookiesFor(url); }

void clearStoredCookies() { sharedStore().clear(); }

}  // namespace vd
