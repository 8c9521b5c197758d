#pragma once

#include <cstdint>

// Option numbers of HttpClient::setOption and their values. They keep the values that callers
// pass through unchanged.
namespace vd {

inline constexpr int kOptionResolveTimeout = 2;
inline constexpr int kOptionConnectTimeout = 3;
inline constexpr int kOptionSendTimeout = 5;
inline constexpr int kOptionReceiveTimeout = 6;
inline constexpr int kOptionSecurityFlags = 31;  // platform::kSecurityIgnore* bits
inline constexpr int kOptionDisableFeature = 63;

// Values of kOptionDisableFeature.
inline constexpr std::uint32_t kDisableCookies = 1;
inline constexpr std::uint32_t kDisableRedirects = 2;

}  // namespace vd
