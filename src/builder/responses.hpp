#pragma once
// The response file wpp_responses.txt: fourteen key/value records that hold the
// answers of a run, and an optional tail of basin-number entries that only a user
// writes. A current file (its first value is "version_#") is replayed; otherwise the
// question dialogue runs and writes a new one.

#include <string>
#include <string_view>

#include "builder/run.hpp"

namespace wpp {

inline constexpr std::string_view kResponseFile = "wpp_responses.txt";

// The keys of record 8: the file and the dialogue's echo use the first, the replay's
// echo the second.
inline constexpr std::string_view kSplitTypeKeyFile = "split_type_1~2";
inline constexpr std::string_view kSplitTypeKeyEcho = "split_type_1|2";

// Takes the run's answers: replays a current response file, otherwise asks the
// questions on the console and writes a new file.
void gather_answers(Run& run);

// Whether wpp_responses.txt exists and its first value is "version_#". Writes
// "Found wpp_responses.txt" or "wpp_responses.txt  NOT found".
bool response_file_is_current(Io& io);

// Reads the answers, the derived non-contributing-area settings and the basin-number
// tail from wpp_responses.txt, echoes them and pauses.
void replay_answers(Run& run);

// The fourteen records under their templates, to the console or a file.
void write_answers(Run& run, int unit, std::string_view split_type_key);

// Why record `record` (2..14) of the file could not hold the answer the run holds, or
// an empty text when it can: written and read back as a replay reads it, the record
// must give the same answer (a real: a number, rounded to the field's 7 decimals).
// A name longer than its 40 columns, a blank, comma, slash or quote in a name, or a
// number too wide for its field would be cut, read as something else or stop a replay.
std::string why_not_kept(Run& run, int record);

// The same for a name that records 2, 3 or 4 are to hold.
std::string why_name_not_kept(int record, std::string_view name);
// What such a record holds, as those texts say it.
std::string name_limit(int record);

// Option 1 of the non-contributing areas: the percent must lie in 0..100; its share
// becomes nca_fraction and the areas are taken off the cell areas.
void take_nca_percent(Run& run);

// Stops the run when a count of outlets or inlets does not fit its table (or is
// negative), before anything is stored: "Too many outlets: 101 given, at most 100".
void check_table_count(std::string_view table, int given, int capacity);

}  // namespace wpp
