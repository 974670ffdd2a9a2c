// Files the end-to-end tests read back: a whole file's bytes, a scratch path or directory of this
// process's own in the test's temporary directory, and what a directory holds.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// A fresh, empty scratch directory named as scratchFile names a file.
inline std::string scratchDirectory(const std::string& name) {
    const std::string dir = scratchFile(name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directory(dir);
    return dir;
}

// A scratch directory that goes, with all it holds, when its scope ends, however the test ends.
class ScopedScratchDirectory {
public:
    explicit ScopedScratchDirectory(const std::string& name) : path_(scratchDirectory(name)) {}
    ~ScopedScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScopedScratchDirectory(const ScopedScratchDirectory&) = delete;
    ScopedScratchDirectory& operator=(const ScopedScratchDirectory&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The names in the directory, sorted.
inline std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace TestSupport
