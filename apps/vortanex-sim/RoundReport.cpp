// RoundReport: event logs split into rounds at each client's restarts, then tallied.
#include "RoundReport.h"

#include <fmt/format.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

namespace vx::sim {

namespace {
using nlohmann::json;

// One client's log, cut into rounds: round r holds what happened from the (r-1)-th restart
// (or the start) to the r-th restart (or the end).
struct ClientLog {
    // Taken from the "joined" event and compared with the actor of every other event to pick out
    // the client's own; stays 0 if it never joined.
    int actor = 0;
    std::string nickname;
    // Holds at least one round, as Read opens the first before reading a line.
    std::vector<std::vector<json>> rounds;
    // Entry r is taken as the end of round r, in the order the events were logged.
    std::vector<json> ends;  // its round_end events
};

// Reads one JSON object per line. A file that cannot be opened gives one empty round and no ends,
// which the report then counts as a failed check.
ClientLog Read(const std::string& path) {
    ClientLog log;
    log.rounds.emplace_back();
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        // Parses without exceptions: a damaged line, such as one cut off in mid-write, comes back
        // as discarded and is skipped.
        json e = json::parse(line, nullptr, false);
        if (e.is_discarded()) continue;
        const std::string type = e.value("type", "");
        if (type == "joined") {
            log.actor = e.value("actor", 0);
            log.nickname = e.value("nickname", "");
        }
        if (type == "round_end") log.ends.push_back(e);
        // Stored before the split, so a "restart" is the last event of the round it closes and the
        // next round begins with the event after it.
        log.rounds.back().push_back(e);
        if (type == "restart") log.rounds.emplace_back();
    }
    return log;
}

struct Tally {
    int shots = 0, pellets = 0, hits = 0, kills = 0, deathsByOthers = 0;
};

// Counts only what the client's own actor did or suffered. Events about others are passed over, so
// adding up all logs does not count a kill twice. A round the log never reached gives zeros.
Tally Count(const ClientLog& log, std::size_t round) {
    Tally t;
    if (round >= log.rounds.size()) return t;
    for (const json& e : log.rounds[round]) {
        const std::string type = e.value("type", "");
        if (e.value("actor", 0) != log.actor) continue;
        if (type == "shot") {
            ++t.shots;
            // One shot can carry several pellets: an event with count 8 adds 1 shot and 8 pellets,
            // and one without a count adds 1 pellet.
            t.pellets += e.value("count", 1);
        } else if (type == "hit" && !e.value("hit_box", std::string()).empty()) {
            ++t.hits;
        } else if (type == "kill") {
            ++t.kills;
        } else if (type == "death") {
            const int killer = e.value("killer", 0);
            // Killer 0 or the player itself has no other player's kill to match, so such deaths
            // stay out of the balance checked in ReportOne.
            if (killer != 0 && killer != log.actor) ++t.deathsByOthers;
        }
    }
    return t;
}

// The team scores and every player's kills as a client saw them when its round ended.
std::string ScoresOf(const json& end) {
    // Gives text such as "30:22 1=12 2=9", made to be compared between clients as a whole. The
    // event must have a "players" key, which operator[] on a const json requires.
    std::string out = fmt::format("{}:{}", end.value("team1", 0), end.value("team2", 0));
    for (const json& row : end["players"])
        out += fmt::format(" {}={}", row.value("actor", 0), row.value("kills", 0));
    return out;
}

std::string WinnerText(const json& end, const std::map<int, std::string>& names) {
    const json& w = end["winner"];
    // An integer winner is a player's actor number, a string is a team, and an empty string or
    // another type counts as a draw.
    if (w.is_number_integer()) {
        auto it = names.find(w.get<int>());
        return fmt::format("{} (actor {})", it == names.end() ? "?" : it->second, w.get<int>());
    }
    const std::string team = w.is_string() ? w.get<std::string>() : "";
    return team.empty() ? "none (a draw)" : team;
}

// Appends one round to out, taking the first client's log as the reference for the others. ok is
// only ever cleared here, so one failed round marks the whole report.
void ReportOne(std::string& out, bool& ok, const std::vector<ClientLog>& logs, std::size_t r,
               const std::map<int, std::string>& names) {
    const ClientLog& ref = logs.front();
    if (r >= ref.ends.size()) {
        out += fmt::format("round {}: did not end\n", r + 1);
        ok = false;
        return;
    }
    const json& end = ref.ends[r];
    int agree = 0, sameScores = 0;
    for (const auto& l : logs) {
        // A client without this round's end cannot agree, so agree falls short of the number of
        // logs and the round fails.
        if (r >= l.ends.size()) continue;
        if (l.ends[r]["winner"] == end["winner"]) ++agree;
        if (ScoresOf(l.ends[r]) == ScoresOf(end)) ++sameScores;
    }
    // The first round counts from 0, later ones from their first event after the restart: an end
    // at 310.5 s with a first event at 185.0 s prints 125.5 s.
    const double start = r == 0 || ref.rounds[r].empty() ? 0 : ref.rounds[r].front().value("t", 0.0);
    out += fmt::format("round {}: {} , winner {}, {}/{} clients agree, ended at {:.1f} s ({:.1f} s)\n",
                       r + 1, end.value("mode", ""), WinnerText(end, names), agree, logs.size(),
                       end.value("t", 0.0), end.value("t", 0.0) - start);
    if (agree != static_cast<int>(logs.size())) ok = false;
    // Kills still on their way when a client's round ended may differ: shown, not judged.
    out += fmt::format("  scores and kills at the end the same on {}/{} clients\n", sameScores,
                       logs.size());
    out += "  actor  player          team     kills deaths  shots  hits  hit rate\n";
    std::map<int, json> rows;
    // Keyed by actor because the rows need not come in the order of the logs.
    for (const json& row : end["players"]) rows[row.value("actor", 0)] = row;
    int kills = 0, deaths = 0;
    for (const auto& l : logs) {
        const Tally t = Count(l, r);
        kills += t.kills;
        deaths += t.deathsByOthers;
        const json row = rows.count(l.actor) ? rows[l.actor] : json::object();
        // Measured per pellet, not per shot: 20 hits from 80 pellets are 25 %. Without pellets it
        // is 0, which avoids the division.
        const double rate = t.pellets ? 100.0 * t.hits / t.pellets : 0.0;
        out += fmt::format("  {:5}  {:<14}  {:<7}  {:5}  {:5}  {:5}  {:4}  {:7.1f} %\n", l.actor,
                           l.nickname, row.value("team", ""), row.value("kills", 0),
                           row.value("deaths", 0), t.shots, t.hits, rate);
    }
    // Kills come from the killers' logs and deaths from the victims', so equal sums mean both
    // sides recorded the same number.
    const bool add = kills == deaths;
    out += fmt::format("  kills credited {} {} deaths by other players {}\n", kills,
                       add ? "=" : "!=", deaths);
    if (!add) ok = false;
}
}  // namespace

// Reads all logs first, as winners are named from any of them, then reports the rounds and last
// the verdicts. Without paths the result is empty text that counts as consistent.
ReportResult ReportRounds(const std::vector<std::string>& paths,
                          const std::vector<StoredVerdicts>& stored, int rounds) {
    ReportResult result;
    std::vector<ClientLog> logs;
    std::map<int, std::string> names;
    for (const auto& p : paths) {
        logs.push_back(Read(p));
        names[logs.back().actor] = logs.back().nickname;
    }
    if (logs.empty()) return result;
    for (int r = 0; r < rounds; ++r) ReportOne(result.text, result.consistent, logs, r, names);
    // Every round gives each player a win, a loss or (a team draw) neither.
    std::string verdicts;
    for (std::size_t i = 0; i < logs.size(); ++i) {
        const ClientLog& l = logs[i];
        int win = 0, lose = 0, draw = 0;
        for (const json& e : l.ends) {
            const std::string v = e.value("verdict", "");
            win += v == "win";
            lose += v == "lose";
            draw += v == "draw";
        }
        verdicts += fmt::format(" {}:{}/{}/{}", l.actor, win, lose, draw);
        // Fails on an end whose verdict is none of the three, and on too few ends: for 3 rounds, 2
        // wins and 1 loss pass, 1 win and 1 loss do not.
        if (win + lose + draw != static_cast<int>(l.ends.size()) ||
            static_cast<int>(l.ends.size()) < rounds)
            result.consistent = false;
        // The profile gains one "Win" or "Lose" a round, a draw neither.
        if (i < stored.size() && (stored[i].wins != win || stored[i].losses != lose)) {
            // Clients are numbered from 1 by their place in the list, not by actor. Those beyond
            // the end of stored are not compared.
            result.text += fmt::format("client {}: profile holds {} wins and {} losses, its log {} and {}\n",
                                       i + 1, stored[i].wins, stored[i].losses, win, lose);
            result.consistent = false;
        }
    }
    result.text += "verdicts (actor:wins/losses/draws):" + verdicts + "\n";
    return result;
}

}  // namespace vx::sim
