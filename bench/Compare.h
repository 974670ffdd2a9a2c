// `velkra compare A.json B.json ...`: reads every record, refuses a comparison of different work,
// and writes the comparison on standard output. Run from the composition root before any start-up
// step; it never touches the terminal's screen.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "bench/CommandLine.h"
#include "records/Comparison.h"

namespace Compare {

// Every record that cannot be read is named on `err` with what is wrong, then the status is
// ExitStatus::refused (2) and nothing is written on `out`. Records whose kernel state digests
// differ are named with their digests on `err`: ExitStatus::differentWork (3). Otherwise the
// comparison goes to `out` (0), or, when it cannot be written, a line on `err` (ExitStatus::error).
// `options` decide the verdict and the note. The text form is wrapped by the character widths of
// the environment's locale when `utf8`.
int run(const std::vector<std::string>& files, CommandLine::OutputFormat format, bool utf8,
        std::FILE* out, std::FILE* err, const Comparison::Options& options = {});

}  // namespace Compare
