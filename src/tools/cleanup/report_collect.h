// Gathers what the diagnosis report lists, afresh: the start-up items, every process with its loaded
// modules, every service; and the place the report is written.
#pragma once

#include "tools/cleanup/report_html.h"

#include <string>
#include <vector>

namespace tarvik::cleanup {

// The report's records around the one-click rows given: the start-up items and services of new
// collections, the processes of one snapshot.
ReportRecords CollectReportRecords(std::vector<ReportRow> rows);

// Every process in snapshot order, each with the full paths of its modules in module-snapshot order (none
// when its modules cannot be read, as for system processes).
std::vector<ReportProcess> CollectProcesses();

// The current directory followed by "\report.htm".
std::wstring ReportPath();

} // namespace tarvik::cleanup
