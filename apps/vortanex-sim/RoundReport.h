// RoundReport: the summary of a simulated match, read back from the clients' event logs: per
// round the winner, kills and deaths per player, shots and hit rate, and the checks that every
// client saw the same winner and that kills and deaths add up.
#pragma once

#include <string>
#include <vector>

namespace vx::sim {

struct ReportResult {
    std::string text;
    bool consistent = true;  // every check held
};

// logs: one event log per client, in client order.
ReportResult ReportRounds(const std::vector<std::string>& logs, int rounds);

}  // namespace vx::sim
