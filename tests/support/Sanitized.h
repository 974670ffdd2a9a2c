// Whether this test binary is built with AddressSanitizer (GCC says so with __SANITIZE_ADDRESS__,
// Clang through __has_feature), for the tests that must run smaller or not at all under it.
#pragma once

namespace TestSupport {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool sanitized = true;
#else
inline constexpr bool sanitized = false;
#endif
#else
inline constexpr bool sanitized = false;
#endif

}  // namespace TestSupport
