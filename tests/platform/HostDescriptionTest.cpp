// The host as a results record names it: the processor from the text of /proc/cpuinfo as x86 and
// ARM kernels write it, and the start time's form.
#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>

#include "numeric/testing/NamedCase.h"
#include "platform/HostDescription.h"

namespace {

// A whole cpuinfo text and the name expected from it. An empty model means that the text names no
// processor.
struct CpuinfoCase : TestSupport::NamedCase {
    std::string cpuinfo;
    std::string model;
};

class Cpuinfo : public ::testing::TestWithParam<CpuinfoCase> {};

TEST_P(Cpuinfo, NamesTheProcessor) {
    EXPECT_EQ(Platform::cpuModelFromCpuinfo(GetParam().cpuinfo), GetParam().model);
}

// The X86 row has a "model" line ahead of "model name", so matching on the start of the key would
// give "1". The Arm64 row has no name line, and its name is put together from the implementer and
// part numbers. CrLineEnds requires both the trailing space and the carriage return to go.
INSTANTIATE_TEST_SUITE_P(
    Kernels, Cpuinfo,
    ::testing::Values(
        CpuinfoCase{"X86",
                    "processor\t: 0\nvendor_id\t: AuthenticAMD\nmodel\t\t: 1\n"
                    "model name\t: AMD EPYC 7B13 64-Core Processor\nflags\t\t: fpu\n\n"
                    "processor\t: 1\nmodel name\t: AMD EPYC 7B13 64-Core Processor\n",
                    "AMD EPYC 7B13 64-Core Processor"},
        CpuinfoCase{"Arm64",
                    "processor\t: 0\nBogoMIPS\t: 50.00\nFeatures\t: fp asimd\n"
                    "CPU implementer\t: 0x41\nCPU architecture: 8\nCPU variant\t: 0x3\n"
                    "CPU part\t: 0xd0c\nCPU revision\t: 1\n",
                    "implementer 0x41 part 0xd0c"},
        CpuinfoCase{"Hardware", "processor\t: 0\nHardware\t: BCM2835\n", "BCM2835"},
        CpuinfoCase{"CrLineEnds", "model name : Some CPU \r\n", "Some CPU"},
        CpuinfoCase{"Nothing", "processor\t: 0\n", ""}, CpuinfoCase{"Empty", "", ""}),
    TestSupport::caseName);

// Reads the real machine, so it checks only what must hold on any Linux host.
TEST(HostDescription, DescribesThisMachine) {
    const Platform::HostDescription host = Platform::describeHost();
    EXPECT_FALSE(host.cpuModel.empty());
    EXPECT_GE(host.processors, 1u);
    EXPECT_GE(host.processorsAvailable, 1u);
    // Searching backwards from position 0 can match only there, so this is a test for the prefix.
    EXPECT_EQ(host.kernel.rfind("Linux ", 0), 0u) << host.kernel;
    EXPECT_FALSE(host.cLibrary.empty());
}

// regex_match must cover the entire string, so fractions of a second or an offset after the Z
// would fail.
TEST(UtcTimestamp, IsIso8601ToTheSecond) {
    EXPECT_TRUE(std::regex_match(Platform::utcTimestamp(),
                                 std::regex("20[0-9]{2}-[01][0-9]-[0-3][0-9]T[0-2][0-9]:[0-5][0-9]:"
                                            "[0-6][0-9]Z")));
}

}  // namespace
