// The results file: written whole under its name with the permissions the umask gives, through a
// temporary that never outlives the process; a path that cannot be written is known before
// anything is made and leaves nothing behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/RestoreStack.h"
#include "platform/ResultFile.h"
#include "support/Files.h"
#include "support/NamedCase.h"

namespace {

namespace fs = std::filesystem;

class ResultFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = TestSupport::scratchFile("results");
        fs::remove_all(dir);
        fs::create_directory(dir);
    }
    void TearDown() override {
        Platform::RestoreStack::runAll();
        fs::remove_all(dir);
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) {
            names.push_back(e.path().filename().string());
        }
        return names;
    }

    std::string dir;
};

TEST_F(ResultFile, ReplacesTheFileWholeWithTheUmasksPermissions) {
    const std::string path = dir + "/r.json";
    std::ofstream(path) << "old contents";
    const mode_t previous = ::umask(027);
    EXPECT_EQ(Platform::ResultFile::prepare(path), "");
    ::umask(previous);
    // Until the commit the old file stands, beside one temporary.
    EXPECT_EQ(TestSupport::readFile(path), "old contents");
    EXPECT_EQ(entries().size(), 2u);
    EXPECT_EQ(Platform::ResultFile::commit("{\"runs\": []}\n"), "");
    EXPECT_EQ(TestSupport::readFile(path), "{\"runs\": []}\n");
    EXPECT_EQ(entries(), (std::vector<std::string>{"r.json"}));
    struct stat s {};
    ASSERT_EQ(::stat(path.c_str(), &s), 0);
    EXPECT_EQ(s.st_mode & 0777, 0640u);
}

TEST_F(ResultFile, TheTemporaryGoesWithTheProcessWhenNothingIsCommitted) {
    EXPECT_EQ(Platform::ResultFile::prepare(dir + "/r.json"), "");
    EXPECT_EQ(entries().size(), 1u);
    Platform::RestoreStack::runAll();  // what every end of the process runs
    EXPECT_TRUE(entries().empty());
}

TEST_F(ResultFile, ALinkKeepsPointingAtTheNewFile) {
    std::ofstream(dir + "/target.json") << "old";
    fs::create_symlink("target.json", dir + "/link.json");
    EXPECT_EQ(Platform::ResultFile::prepare(dir + "/link.json"), "");
    EXPECT_EQ(Platform::ResultFile::commit("new"), "");
    EXPECT_TRUE(fs::is_symlink(dir + "/link.json"));
    EXPECT_EQ(TestSupport::readFile(dir + "/target.json"), "new");
}

struct UnwritableCase : TestSupport::NamedCase {
    std::string path;  // relative to the scratch directory
    std::string reason;
};

class UnwritableResultFile : public ResultFile,
                             public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(UnwritableResultFile, IsRefusedWithTheReasonAndLeavesNothing) {
    const UnwritableCase& c = GetParam();
    std::ofstream(dir + "/plain") << "x";
    fs::create_directory(dir + "/sub");
    const std::vector<std::string> before = entries();
    EXPECT_EQ(Platform::ResultFile::prepare(dir + "/" + c.path), c.reason);
    EXPECT_EQ(entries(), before);
    EXPECT_TRUE(fs::is_empty(dir + "/sub"));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, UnwritableResultFile,
    ::testing::Values(UnwritableCase{"MissingDirectory", "missing/r.json",
                                     "No such file or directory"},
                      UnwritableCase{"FileAsDirectory", "plain/r.json", "Not a directory"},
                      UnwritableCase{"ADirectory", "sub", "Is a directory"},
                      UnwritableCase{"TrailingSlash", "sub/", "Is a directory"}),
    TestSupport::caseName);

TEST(ResultFileDevices, AreRefusedRatherThanReplaced) {
    EXPECT_EQ(Platform::ResultFile::prepare("/dev/null"), "not a regular file");
    Platform::RestoreStack::runAll();
}

}  // namespace
