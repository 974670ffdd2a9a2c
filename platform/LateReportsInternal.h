// How much of the two stores is kept, shared by platform/LateReports.cpp and the tests' clearing of
// them (platform/LateReportsTesting.cpp).
#pragma once

#include <atomic>
#include <cstddef>

namespace Platform::LateReports::detail {

// The bytes kept of the reports and of the terminal's line.
extern std::atomic<std::size_t> used;
extern std::atomic<std::size_t> terminalLineUsed;

}  // namespace Platform::LateReports::detail
