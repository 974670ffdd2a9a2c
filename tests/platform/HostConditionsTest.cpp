// The host's conditions from fixtures of /proc and /sys: each reading where the files give it, and
// none (never a guess) where they are missing or say something unexpected.
#include <gtest/gtest.h>

#include <string>

#include "numeric/testing/NamedCase.h"
#include "platform/HostConditions.h"
#include "support/FakeFiles.h"

namespace {

using Files = TestSupport::FakeFiles;

// The map goes from path to contents, and a path it lacks stands for a file the host does not
// have. Temporary maps passed here live until the end of the full expression that reads them.
Platform::ReadFile from(const Files& files) { return TestSupport::readingFrom(files); }

// Ends in a slash so that a processor's directory or a file name can be appended directly. It is
// defined ahead of the parameter cases, which build their paths from it.
const std::string cpu = "/sys/devices/system/cpu/";

// The fields after the third, 20/344 and 16673 here, must be left alone: they are counts of tasks
// and a pid, not loads.
TEST(HostConditionsLoadAverage, AreTheFirstThreeFields) {
    EXPECT_EQ(
        Platform::loadAverageFrom(from({{"/proc/loadavg", "16.80 5.40 1.90 20/344 16673\n"}})),
        (Platform::LoadAverage{16.80, 5.40, 1.90}));
    EXPECT_EQ(Platform::loadAverageFrom(from({})), std::nullopt);
    // In turn: nothing, a word, too few fields, a negative load, and a number with a letter
    // attached. One bad field makes the whole reading none, even where the others would parse.
    for (const char* bad : {"", "abc", "1.0 2.0", "1.0 -2.0 3.0 1/2 3", "1.0x 2.0 3.0"}) {
        EXPECT_EQ(Platform::loadAverageFrom(from({{"/proc/loadavg", bad}})), std::nullopt) << bad;
    }
}

// The cpu0 governor is a decoy: a reader that ignored the processor number would return
// performance. Values are in kHz, so 4700000 is 4.7 GHz, and the newline that ends each file must
// not reach the strings.
TEST(HostConditionsFrequency, ReadsEveryScalingFileOfTheProcessor) {
    const std::string dir = cpu + "cpu3/cpufreq/";
    const Platform::ProcessorFrequency f =
        Platform::frequencyOf(3, from({{dir + "scaling_driver", "intel_pstate\n"},
                                       {dir + "scaling_governor", "powersave\n"},
                                       {dir + "scaling_min_freq", "800000\n"},
                                       {dir + "scaling_max_freq", "4700000\n"},
                                       {dir + "scaling_cur_freq", "3912345\n"},
                                       {cpu + "cpu0/cpufreq/scaling_governor", "performance\n"}}));
    EXPECT_EQ(f.processor, 3u);
    EXPECT_EQ(f.scalingDriver, "intel_pstate");
    EXPECT_EQ(f.governor, "powersave");
    EXPECT_EQ(f.minimumKHz, 800000u);
    EXPECT_EQ(f.maximumKHz, 4700000u);
    EXPECT_EQ(f.currentKHz, 3912345u);
}

TEST(HostConditionsFrequency, IsNoneWhereSysfsHasNoCpufreq) {
    // A virtual machine: no cpufreq directory at all.
    const Platform::ProcessorFrequency none = Platform::frequencyOf(0, from({}));
    EXPECT_EQ(none.scalingDriver, std::nullopt);
    EXPECT_EQ(none.governor, std::nullopt);
    EXPECT_EQ(none.minimumKHz, std::nullopt);
    EXPECT_EQ(none.maximumKHz, std::nullopt);
    EXPECT_EQ(none.currentKHz, std::nullopt);
    // The hardware's reading stands in for a missing scaling one; a word is no frequency.
    const std::string dir = cpu + "cpu1/cpufreq/";
    // Fields fail one by one: the unreadable maximum does not take the current frequency with it.
    // A governor file holding just a newline counts as none, not as an empty name.
    const Platform::ProcessorFrequency partial =
        Platform::frequencyOf(1, from({{dir + "cpuinfo_cur_freq", "2100000\n"},
                                       {dir + "scaling_max_freq", "<unknown>\n"},
                                       {dir + "scaling_governor", "\n"}}));
    EXPECT_EQ(partial.currentKHz, 2100000u);
    EXPECT_EQ(partial.maximumKHz, std::nullopt);
    EXPECT_EQ(partial.governor, std::nullopt);
}

// The optional keeps "off" apart from "not known", which a plain bool would merge. One map serves
// both readings, so a case also shows what each makes of files meant for the other.
struct FlagCase : TestSupport::NamedCase {
    Files files;
    std::optional<bool> boost;
    std::optional<bool> smt;
};

class HostConditionsFlags : public ::testing::TestWithParam<FlagCase> {};

// Both readings take the same files. In the two intel_pstate cases boost is known while SMT stays
// none, so neither may be inferred from the other.
TEST_P(HostConditionsFlags, AreOnOffOrNone) {
    const FlagCase& c = GetParam();
    EXPECT_EQ(Platform::boostFrom(from(c.files)), c.boost);
    EXPECT_EQ(Platform::smtActiveFrom(from(c.files)), c.smt);
}

// Only 0 and 1 are accepted as flags. A boost of 2 must not pass as "nonzero, so on", nor the word
// forceoff as "off"; both give none.
INSTANTIATE_TEST_SUITE_P(
    Sysfs, HostConditionsFlags,
    ::testing::Values(
        FlagCase{"NothingSaid", {}, std::nullopt, std::nullopt},
        FlagCase{"AcpiBoostOn",
                 {{cpu + "cpufreq/boost", "1\n"}, {cpu + "smt/active", "1\n"}},
                 true,
                 true},
        FlagCase{"AcpiBoostOff",
                 {{cpu + "cpufreq/boost", "0\n"}, {cpu + "smt/active", "0\n"}},
                 false,
                 false},
        // intel_pstate says the opposite: no_turbo 1 is boost off.
        FlagCase{"PstateNoTurbo", {{cpu + "intel_pstate/no_turbo", "1\n"}}, false, std::nullopt},
        FlagCase{"PstateTurbo", {{cpu + "intel_pstate/no_turbo", "0\n"}}, true, std::nullopt},
        FlagCase{"Unexpected",
                 {{cpu + "cpufreq/boost", "2\n"}, {cpu + "smt/active", "forceoff\n"}},
                 std::nullopt,
                 std::nullopt}),
    TestSupport::caseName);

TEST(HostConditionsCaches, AreEveryIndexWithItsSizeInBytes) {
    const std::string dir = cpu + "cpu0/cache/index";
    Files files;
    // The three arrays run in parallel, with position i describing index i. Level 1 appears twice
    // because its data and instruction caches are separate entries, so the level alone does not
    // identify a cache.
    const char* const levels[] = {"1", "1", "2", "3"};
    const char* const types[] = {"Data", "Instruction", "Unified", "Unified"};
    const char* const sizes[] = {"48K", "32K", "2048K", "32M"};
    // No files are made for index4, so the list has to end by itself after four entries.
    for (int i = 0; i < 4; ++i) {
        files[dir + std::to_string(i) + "/level"] = std::string(levels[i]) + "\n";
        files[dir + std::to_string(i) + "/type"] = std::string(types[i]) + "\n";
        files[dir + std::to_string(i) + "/size"] = std::string(sizes[i]) + "\n";
    }
    const auto caches = Platform::cachesFrom(from(files));
    // This must be an ASSERT, as the size check and the lines after it dereference the optional.
    ASSERT_TRUE(caches.has_value());
    ASSERT_EQ(caches->size(), 4u);
    EXPECT_EQ((*caches)[0].level, 1u);
    EXPECT_EQ((*caches)[0].type, "Data");
    // K and M are powers of 1024: 48K is 48 * 1024 = 49152 bytes, and 32M is 32 * 1024 * 1024 =
    // 33554432.
    EXPECT_EQ((*caches)[0].sizeBytes, 49152u);
    EXPECT_EQ((*caches)[1].type, "Instruction");
    EXPECT_EQ((*caches)[2].sizeBytes, 2048u * 1024);
    EXPECT_EQ((*caches)[3].level, 3u);
    EXPECT_EQ((*caches)[3].sizeBytes, 32u * 1024 * 1024);

    // With no cache files the answer is none, not an empty list, which would claim that the
    // processor has no caches.
    EXPECT_EQ(Platform::cachesFrom(from({})), std::nullopt);
    // A size that cannot be read spoils the list rather than giving a wrong one.
    files[dir + "2/size"] = "2 MiB\n";
    EXPECT_EQ(Platform::cachesFrom(from(files)), std::nullopt);
}

// There are three answers: true, false when a flags line lacks the word, and none when there is no
// flags line. Comparing the optional with a plain bool keeps them apart, since an empty optional
// equals neither true nor false.
TEST(HostConditionsHypervisor, IsTheFlagOfCpuinfoOrNoneWithoutFlags) {
    EXPECT_EQ(Platform::hypervisorFromCpuinfo("processor\t: 0\n"
                                              "flags\t\t: fpu vme sse2 hypervisor lahf_lm\n"),
              true);
    // Here the word is the last on its line, so the newline after it must end the flag just as a
    // space does.
    EXPECT_EQ(Platform::hypervisorFromCpuinfo("flags\t\t: fpu hypervisor\n"), true);
    EXPECT_EQ(Platform::hypervisorFromCpuinfo("flags\t\t: fpu vme sse2 lahf_lm\n"), false);
    // A flag that only contains the word is not it.
    EXPECT_EQ(Platform::hypervisorFromCpuinfo("flags\t\t: fpu nothypervisor\n"), false);
    // ARM64 kernels list "Features", not flags: nothing is said.
    EXPECT_EQ(Platform::hypervisorFromCpuinfo("processor\t: 0\nFeatures\t: fp asimd\n"),
              std::nullopt);
}

}  // namespace
