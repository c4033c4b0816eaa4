#pragma once
// Every unit the program reads or writes and every slot of the file-name table it
// uses, in one place. A unit names one open file at a time; where a unit serves
// several files in turn, its definition lists them in the order of a run. The
// streams written without an open have numbers that no open ever uses, so opening a
// file by name never ends one of them early.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace wpp {

// The console: standard input for reads, standard output for writes.
inline constexpr int kConsole = -1;

// --- units opened by name

inline constexpr int kUnitMap = 31;         // the map file, open for the whole run
inline constexpr int kUnitParameters = 32;  // the parameter file, until its reader closes it
inline constexpr int kUnitPdl = 33;         // new.pdl
inline constexpr int kUnitNewFormatShd = 36;
inline constexpr int kUnitOldFormatShd = 37;  // new.shd (deleted at start), then old_format.shd
inline constexpr int kUnitSsdata = 38;
// new_shd.r2c, then new_ch_par.r2c
inline constexpr int kUnitWatershed = 41;
inline constexpr int kUnitChannelParameters = kUnitWatershed;
inline constexpr int kUnitInfo = 51;           // wpp_info.txt, open to the end of the run
inline constexpr int kUnitNetworkPoints = 92;  // next.xyz, then rank_n2.xyz
inline constexpr int kUnitProfile = 98;        // profil01.dat .. profil10.dat, one at a time

// Unit 99 holds one short-lived file at a time. Over a run, in turn:
// wpp_responses.txt (read or written), dem.r2s, class_combine.csv or
// class_combine.txt, SubBasinImpPc.txt, ddsflg_override.txt, the side grids
// (elv_means.r2c, elv_max.r2c, frac_sum.r2c ...), rmk_spec.new and the river files
// river01.xyz .. river10.xyz. The names below say which use a line of code makes.
inline constexpr int kUnitShared = 99;
inline constexpr int kUnitResponses = kUnitShared;
inline constexpr int kUnitDem = kUnitShared;
inline constexpr int kUnitClassCombine = kUnitShared;
inline constexpr int kUnitImperviousTable = kUnitShared;
inline constexpr int kUnitDdsOverride = kUnitShared;
inline constexpr int kUnitSideGrid = kUnitShared;
inline constexpr int kUnitSpec = kUnitShared;
inline constexpr int kUnitRiver = kUnitShared;

inline constexpr int kUnitNca = 200;  // nca.r2s while it is read, then nca.xyz

// new.map (only opened to delete it at start), then 1D_reach_locations.xyz, which
// stays open to the end of the run
inline constexpr int kUnitReachLocations = 999;
inline constexpr int kUnitOldNewMap = kUnitReachLocations;

// --- streams written without an open (the files they land in: stream_file_name)

inline constexpr int kUnitFallback = 90;  // records meant for the info file before it is opened
inline constexpr int kUnitLegacyMapCopy =
    93;                                       // a legacy-layout map rewritten in the keyword layout
inline constexpr int kUnitSideLog = 94;       // "Error: ", "Warning: " and "Info: " lines
inline constexpr int kUnitDrainErrors = 95;   // cells that do not drain to a lower cell
inline constexpr int kUnitElementPairs = 96;  // element and its receiving element
inline constexpr int kUnitOptimiserWarnings = 97;

// --- the files a run writes under fixed names

// Who reads an output. The check of the outputs at the end of a run (a field that no
// reader can take as a number, Io::unusable_fields) looks at every file that programs
// read: a file the run writes is one of those unless this table says that people
// read it, so that a new output cannot escape the check.
enum class Reader { programs, people };

// What a run that reaches its end does with an output of the table that it did not
// write this time: it removes it, so that the folder holds what the same run leaves in
// a fresh copy of its inputs, not a file of an earlier run that describes another map
// or answers; or it keeps it (a converted map that users rename into an input).
enum class Unwritten { removed, kept };

struct FixedOutput {
  // "##" stands for the two digits of 01 .. kNumberedOutputs
  std::string_view name;
  Reader reader;
  Unwritten unwritten;
  // the stream unit that writes it without an open (0: opened by name)
  int stream = 0;
};

// The river profiles of a single-outlet basin: river k (1..10) is written to
// profilNN.dat and riverNN.xyz.
inline constexpr int kNumberedOutputs = 10;
inline constexpr std::string_view kProfileFiles = "profil##.dat";
inline constexpr std::string_view kRiverFiles = "river##.xyz";

inline constexpr FixedOutput kFixedOutputs[] = {
    {"new_format.shd", Reader::people, Unwritten::removed},
    {"old_format.shd", Reader::people, Unwritten::removed},
    {"ssdata.out", Reader::people, Unwritten::removed},
    {"wpp_info.txt", Reader::people, Unwritten::removed},
    {"nca.xyz", Reader::programs, Unwritten::removed},
    {"next.xyz", Reader::programs, Unwritten::removed},
    {"rank_n2.xyz", Reader::programs, Unwritten::removed},
    {"new_shd.r2c", Reader::programs, Unwritten::removed},
    {"new_ch_par.r2c", Reader::programs, Unwritten::removed},
    {"elv_means.r2c", Reader::programs, Unwritten::removed},
    {"elv_max.r2c", Reader::programs, Unwritten::removed},
    {"frac_sum.r2c", Reader::programs, Unwritten::removed},
    {"rmk_spec.new", Reader::people, Unwritten::removed},
    {"new.pdl", Reader::programs, Unwritten::removed},
    {"1D_reach_locations.xyz", Reader::programs, Unwritten::removed},
    {kProfileFiles, Reader::people, Unwritten::removed},
    {kRiverFiles, Reader::programs, Unwritten::removed},
    {"wpp_side_log.txt", Reader::people, Unwritten::removed, kUnitSideLog},
    {"wpp_drain_errors.txt", Reader::people, Unwritten::removed, kUnitDrainErrors},
    {"wpp_element_pairs.txt", Reader::people, Unwritten::removed, kUnitElementPairs},
    {"wpp_optimiser_warnings.txt", Reader::people, Unwritten::removed, kUnitOptimiserWarnings},
    {"wpp_fallback.txt", Reader::people, Unwritten::removed, kUnitFallback},
    {"new_format.map", Reader::people, Unwritten::kept, kUnitLegacyMapCopy},
};

// Each file of the table has a slot of its own (0 .. kFixedOutputSlots - 1): a
// numbered entry has ten, one for each of its names.
inline constexpr int kFixedOutputSlots = [] {
  int n = 0;
  for (const FixedOutput& o : kFixedOutputs)
    n += o.name.find("##") == std::string_view::npos ? 1 : kNumberedOutputs;
  return n;
}();
// The slot of the file `name`, or -1 when the table does not name it.
int fixed_output_slot(std::string_view name);
// The entry of a slot, and its file's name (without an allocation: the name is formed
// in `room`, which holds any of them).
const FixedOutput& fixed_output_of(int slot);
using FixedName = std::array<char, 32>;
std::string_view fixed_output_name(int slot, FixedName& room);
// The name of file k (1..kNumberedOutputs) of a numbered entry ("river##.xyz", 3:
// "river03.xyz"); an entry without "##" is its own name.
std::string numbered_name(std::string_view pattern, int k);
// Every name of the table, numbered names written out.
std::vector<std::string> fixed_output_names();
// Who reads the file `name`: people where the table says so, programs otherwise.
Reader reader_of(std::string_view name);

// --- slots of the file-name table fln (1..601)

inline constexpr int kSlotParameterFile = 2;
// The name a step sets right before each call of the grid reader or writer: dem.r2s,
// then the side grids' names.
inline constexpr int kSlotGridFile = 99;
inline constexpr int kSlotNca = 200;  // "nca.r2s"
// Slot numbers that the parameter-file writer also reads as a choice of variant:
// 0 opens nothing and writes on the unit's current connection; 25 writes ":ddsflg,"
// as 1; 26 writes ":ddsflg," as 0 and folds fratio into the interception capacities.
inline constexpr int kSlotNone = 0;
inline constexpr int kSlotParOptimiserOn = 25;
inline constexpr int kSlotParFratioFolded = 26;

}  // namespace wpp
