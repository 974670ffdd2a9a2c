// The compiler and the target from the compiler's own macros; the version, the build type and the
// flags from the build (CMakeLists.txt sets them for this file).
#include "records/BuildDescription.h"

#if !defined(VELKRA_VERSION) || !defined(VELKRA_BUILD_TYPE) || !defined(VELKRA_BUILD_FLAGS) || \
    !defined(VELKRA_SYSTEM_PROCESSOR)
#error "the version, build type, flags and processor are set by the build"
#endif

namespace BuildDescription {

namespace {

#if defined(__clang__)
constexpr const char* compiler = "Clang";
constexpr const char* compilerVersion = __clang_version__;
#elif defined(__GNUC__)
constexpr const char* compiler = "GCC";
constexpr const char* compilerVersion = __VERSION__;
#else
constexpr const char* compiler = "unknown";
constexpr const char* compilerVersion = "unknown";
#endif

#if defined(__x86_64__)
constexpr const char* architecture = "x86_64";
#elif defined(__aarch64__)
constexpr const char* architecture = "aarch64";
#elif defined(__i386__)
constexpr const char* architecture = "i386";
#else
// A target the macros above do not name: the processor CMake built for.
constexpr const char* architecture = VELKRA_SYSTEM_PROCESSOR;
#endif

// Clang's version string may carry the source it was built from after a blank: the number alone.
std::string versionNumber(const char* text) {
    std::string version = text;
    const auto blank = version.find(' ');
    return blank == std::string::npos ? version : version.substr(0, blank);
}

}  // namespace

const Build& ofThisProgram() {
    static const Build build{VELKRA_VERSION,    compiler,           versionNumber(compilerVersion),
                             VELKRA_BUILD_TYPE, VELKRA_BUILD_FLAGS, architecture};
    return build;
}

}  // namespace BuildDescription
