#pragma once

#include "common/Text.h"

// The process's shared cookie store: a CookieStore shared by every client of the process, gone
// with it.
namespace vd {

// CookieStore::set on the shared store.
bool setStoredCookie(const Text& url, const Text& name, const Text& data);

// CookieStore::cookiesFor on the shared store.
Text storedCookies(const Text& url);

// Forgets every cookie.
void clearStoredCookies();

}  // namespace vd
