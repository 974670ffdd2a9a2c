// What the tests may do to the late reports beyond keeping and writing them. The program never
// includes this header.
#pragma once

namespace Platform::LateReports {

// Forgets what is kept without writing it.
void clearForTest();

}  // namespace Platform::LateReports
