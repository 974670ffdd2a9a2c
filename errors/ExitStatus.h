// The exit statuses of the program, one list for every way it ends: the run's end, its error end,
// a failed start-up, the answers to the command line and the repeated runs.
#pragma once

namespace ExitStatus {

// A run that ended normally; help or the version written whole.
inline constexpr int success = 0;
// An unrecognised argument, a bad or missing value, a repeated option, or a results file that
// cannot be made.
inline constexpr int refused = 2;
// Repeated runs that did not all do the same work: an internal error.
inline constexpr int differentWork = 3;
// A run-time error (its report says which), a start-up that failed, or output that could not be
// written: an answer, the results or their file.
inline constexpr int error = 255;

}  // namespace ExitStatus
