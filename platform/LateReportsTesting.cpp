// The tests' clearing of the late reports.
#include "platform/LateReportsTesting.h"

#include "platform/LateReportsInternal.h"

namespace Platform::LateReports {

void clearForTest() {
    detail::used.store(0);
    detail::terminalLineUsed.store(0);
}

}  // namespace Platform::LateReports
