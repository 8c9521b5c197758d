/*
 * Turns path texts into steps. splitMemberPath applies a join and parses the result, and
 * JsonPathCache keeps results keyed by their GBK text, converting to UTF-8 only on a miss. Each
 * join has its own map, because one text splits differently under each join.
 */
#include "json/JsonPathCache.h"

#include "json/JsonPath.h"
#include "platform/text/CodePage.h"

namespace vd {

MemberSteps splitMemberPath(std::string_view utf8Path, PathJoin join) {
    const bool rootWhenEmpty = join == PathJoin::RootOrDot || join == PathJoin::RootOrDotOrBracket;
    const bool bracketJoins = join == PathJoin::DotOrBracket || join == PathJoin::RootOrDotOrBracket;
    if (utf8Path.empty() && rootWhenEmpty) return std::vector<std::string>{};
    // Under DotOrBracket, "[0].a" is parsed as written while "a[0]" becomes ".a[0]"; under Dot,
    // "[0]" becomes ".[0]" and fails.
    if (!utf8Path.empty() && utf8Path[0] == '[' && bracketJoins) return parseMemberSteps(utf8Path);
    std::string suffix = ".";
    suffix += utf8Path;
    return parseMemberSteps(suffix);
}

const MemberSteps& JsonPathCache::steps(std::string_view gbkPath, PathJoin join) {
    if (gbkPath.size() > kMaxPathBytes) {
        uncached_ = splitMemberPath(platform::gbkToUtf8Bytes(gbkPath), join);
        return uncached_;
    }
    Entries& entries = byJoin_[static_cast<std::size_t>(join)];
    if (const auto found = entries.find(gbkPath); found != entries.end()) return found->second;
    if (size_ >= kMaxEntries) {
        for (Entries& each : byJoin_) each.clear();
        size_ = 0;
    }
    ++size_;
    return entries.emplace(std::string(gbkPath), splitMemberPath(platform::gbkToUtf8Bytes(gbkPath), join))
        .first->second;
}

}  // namespace vd
