#pragma once

#include <cstdint>

// Numbers of the HTTP stack's interface: schemes, certificate exemptions, credential targets and
// schemes. They keep the values that callers pass through unchanged.
namespace vd::platform {

inline constexpr int kSchemeHttp = 1;
inline constexpr int kSchemeHttps = 2;

inline constexpr int kDefaultHttpPort = 80;
inline constexpr int kDefaultHttpsPort = 443;

// Certificate exemptions (TransferRequest::certificateExemptions).
inline constexpr std::uint32_t kSecurityIgnoreUnknownCa = 0x100;
inline constexpr std::uint32_t kSecurityIgnoreCertWrongUsage = 0x200;
inline constexpr std::uint32_t kSecurityIgnoreCertCnInvalid = 0x1000;
inline constexpr std::uint32_t kSecurityIgnoreCertDateInvalid = 0x2000;

// Credential targets and schemes (TransferRequest::server, TransferRequest::proxyLogin).
inline constexpr int kAuthTargetServer = 0;
inline constexpr int kAuthTargetProxy = 1;
inline constexpr int kAuthSchemeBasic = 1;
inline constexpr int kAuthSchemeNtlm = 2;
inline constexpr int kAuthSchemePassport = 4;
inline constexpr int kAuthSchemeDigest = 8;
inline constexpr int kAuthSchemeNegotiate = 0x10;

}  // namespace vd::platform
