/*
 * Checks CookieStore ordering and expiry through a table. Each case sets cookies for a page under
 * /d/ and reads them for another page there, so both Path=/ and Path=/d apply. The store is then
 * cleared and must return nothing.
 */
#include "http/CookieStore.h"

#include <gtest/gtest.h>

#include <vector>

namespace vd {
namespace {

TEST(CookieStoreTest, OrderAndExpiry) {
    struct Set {
        const char* name;
        const char* data;
    };
    struct Case {
        const char* name;
        CookieStore::Order order;
        std::vector<Set> sets;  // all for http://h/d/page
        const char* expected;   // for http://h/d/x
    };
    using Order = CookieStore::Order;
    // In both orders the Path=/d cookie comes first. The rest follow by age in the chosen order,
    // except that bb precedes c under NewerFirst. A second "a" with a past Expires removes the
    // first, a negative Max-Age stores nothing, and Max-Age overrides a past Expires. An
    // unparseable Expires keeps the cookie.
    const Case cases[] = {
        {"older first", Order::OlderFirst, {{"a", "1; Path=/"}, {"bb", "2; Path=/"}, {"c", "3; Path=/d"}}, "c=3; a=1; bb=2"},
        {"longer names, then newer first", Order::NewerFirst, {{"a", "1; Path=/"}, {"bb", "2; Path=/"}, {"c", "3; Path=/"}, {"d", "4; Path=/d"}},
         "d=4; bb=2; c=3; a=1"},
        {"an Expires gone by deletes", Order::OlderFirst,
         {{"a", "1; Path=/"}, {"a", "2; Path=/; Expires=Thu, 01 Jan 1970 00:00:01 GMT"}}, ""},
        {"an Expires ahead keeps", Order::OlderFirst, {{"a", "1; Path=/; Expires=Fri, 01 Jan 2100 00:00:00 GMT"}}, "a=1"},
        {"Max-Age wins over Expires", Order::OlderFirst,
         {{"a", "1; Path=/; Max-Age=60; Expires=Thu, 01 Jan 1970 00:00:01 GMT"}, {"b", "2; Path=/; Max-Age=-1"}}, "a=1"},
        {"no date keeps", Order::OlderFirst, {{"a", "1; Path=/; Expires=soon"}}, "a=1"},
    };
    for (const Case& c : cases) {
        CookieStore store(c.order);
        // Every set must return true, including the ones that delete or expire a cookie.
        for (const Set& s : c.sets) EXPECT_TRUE(store.set("http://h/d/page", s.name, s.data)) << c.name << ": " << s.name;
        EXPECT_EQ(store.cookiesFor("http://h/d/x"), c.expected) << c.name;
        store.clear();
        EXPECT_EQ(store.cookiesFor("http://h/d/x"), "") << c.name;
    }
}

}  // namespace
}  // namespace vd
