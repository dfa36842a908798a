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

// What a client's profile holds at the end: the "Win" and "Lose" counters.
struct StoredVerdicts {
    int wins = 0, losses = 0;
};

// logs: one event log per client, in client order; stored: each client's profile counters, in
// the same order, checked against the verdicts its log gives.
ReportResult ReportRounds(const std::vector<std::string>& logs,
                          const std::vector<StoredVerdicts>& stored, int rounds);

}  // namespace vx::sim
