// Files the end-to-end tests read back: a whole file's bytes, and a scratch path of this process's
// own in the test's temporary directory.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace TestSupport {

// Every byte of the file, or "" if it cannot be read.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A path named after `name` and this process, so tests running side by side never share one.
inline std::string scratchFile(const std::string& name) {
    return ::testing::TempDir() + "velkra-" + name + "-" + std::to_string(::getpid());
}

}  // namespace TestSupport
