#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vd {

// A path split into property names; nullopt when the text is no path.
using MemberSteps = std::optional<std::vector<std::string>>;

// How an operation joins the value's name and a path into one member expression.
enum class PathJoin {
    Dot,                // always "."
    DotOrBracket,       // "." unless the path begins with "["
    RootOrDot,          // the value itself for an empty path, else "."
    RootOrDotOrBracket  // the value itself for an empty path, else as DotOrBracket
};

// Paths of GBK text split into steps once and kept by their text and join, so that a path read
// again is only walked. Bounded: long paths are split every time, and a full cache starts over.
class JsonPathCache {
public:
    static constexpr std::size_t kMaxEntries = 1024;
    static constexpr std::size_t kMaxPathBytes = 256;

    // Valid until the next call.
    const MemberSteps& steps(std::string_view gbkPath, PathJoin join);

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    using Entries = std::unordered_map<std::string, MemberSteps, Hash, std::equal_to<>>;

    std::array<Entries, 4> byJoin_;
    std::size_t size_ = 0;
    MemberSteps uncached_;
};

// The steps of a path of UTF-8 text, as the join makes its member expression.
MemberSteps splitMemberPath(std::string_view utf8Path, PathJoin join);

}  // namespace vd
