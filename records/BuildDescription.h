// What a results record says about the program that made it: its version and how it was built.
#pragma once

#include <string>

namespace BuildDescription {

struct Build {
    std::string version;  // "1.0.0"
    std::string compiler;  // "GCC", "Clang"
    std::string compilerVersion;  // "12.2.0"
    std::string buildType;  // CMake's build type, "Release"
    std::string flags;  // the compiler flags of the build type, the floating-point ones included
    std::string architecture;  // the target, "x86_64", "aarch64"
};

const Build& ofThisProgram();

}  // namespace BuildDescription
