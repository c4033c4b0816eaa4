/*
 * Prepares a run before its real work begins: it sets the processor's floating-point mode, answers
 * help and version requests, and fills the starting state of the Run. start_up holds the order of
 * the steps: the folder lock comes first, then the argument is turned into switches, placeholders
 * are set, and the banner and notices are shown. The console steps come last, a pause and, when
 * class_combine.csv is missing, a question that can end the run. set_floating_point_mode and
 * help_or_version take no Run, so they can be called before one exists.
 */
#include "builder/startup.hpp"

#include <cfenv>
#include <optional>
#include <string>
#include <vector>
#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

#include "builder/console_answer.hpp"
#include "builder/input_files.hpp"
#include "builder/version.hpp"
#include "common/stop.hpp"

// Where the sources of the program keep their README, as the build knew it.
#ifndef WPP_README
#define WPP_README "README.md"
#endif

namespace wpp {

// Makes subnormal numbers count as zero: a float result such as 1e-40, below the smallest normal
// value of about 1.2e-38, becomes 0. The control register belongs to the calling thread, and on
// processors other than the two families below only the exception flags are cleared.
void set_floating_point_mode() {
  std::feclearexcept(FE_ALL_EXCEPT);
#if defined(__x86_64__) || defined(__i386__)
  // MXCSR: flush-to-zero (bit 15) and denormals-are-zero (bit 6); every exception
  // stays masked, so nothing traps.
  _mm_setcsr(_mm_getcsr() | 0x8040u | _MM_MASK_MASK);
#elif defined(__aarch64__)
  // FPCR.FZ (bit 24) flushes both results and inputs; trap enables stay clear.
  unsigned long fpcr;
  // The register is read, changed and written back, so the rounding mode and the other control
  // bits keep their values.
  __asm__ __volatile__("mrs %0, fpcr" : "=r"(fpcr));
  fpcr |= (1ul << 24);
  // 0x9F shifted by 8 covers bits 8 to 12 and bit 15, the six trap enables.
  fpcr &= ~(0x9Ful << 8);
  __asm__ __volatile__("msr fpcr, %0" : : "r"(fpcr));
#endif
}

namespace {

// Turns the one command-line argument into two switches. With "n" the frame headers go off and
// iopt stays as it was; "nab" turns them off and sets iopt to 3; "abc" keeps them on, also with
// iopt 3.
void read_run_options(Run& run) {
  std::string arg;
  int length = run.io.argument(arg);
  // The test for an empty argument must come first, since arg[0] is looked at only when there is a
  // character. Only a lower-case n counts.
  run.st.switches.frame_header_switch = arg.empty() || arg[0] != 'n';
  // the debug level counts the argument's characters; a one-character argument
  // (the frame-header switch alone) leaves it off
  if (length != 1) run.st.switches.iopt = length;
}

void write_banner(Io& io) {
  write_banner_head(io);
  const std::string date =
      banner_line("*        based on the revisions up to ", kVersionDate, "       *");
  io.say(kConsole, {
                       date,
                       "*                                                      *",
                       "*   builds new_shd.r2c from the basin map file         *",
                       "********************************************************",
                       "",
                   });
}

// The advice about the argument n relies on read_run_options, so the two have to change together.
void write_notices(Io& io) {
  io.say(kConsole, {
                       "Please see file wpp_info.txt for information re: this run",
                       "",
                       "VERY IMPORTANT CHANGES:",
                       "",
                       "In the wshd.map file",
                       "the impervious area is now the LAST class - not the first",
                       "The no of classes is now the TOTAL number - including the",
                       "impervious class",
                       "",
                       "Please change the .map file accordingly if you have not",
                       "done so already - sorry for the inconvenience",
                       "",
                       "Program = modified to allow for non-contributing areas",
                       "The file nca.r2s is required - see RILLMARK manual",
                       "",
                       "Program = modified to allow for mean & max grid elev`s",
                       "The file dem.r2s is required - see RILLMARK manual",
                       "",
                       "Program = modified to insert frame headers as comments",
                       "To use olw way with no frame headers, ",
                       "Execute the program with argument ie. `wpp64x n`  ",
                       "                                  OR  `wpp64d n`  ",
                       "",
                   });
}

// Asks only when the file is missing. Of the replies read_reply returns, only Reply::no stops the
// run; any other goes on without the file.
void check_class_combine(Io& io) {
  if (Io::exists("class_combine.csv")) return;
  io.say(kConsole, {
                       "class_combine.csv not found",
                       "Would you like to continue without this file?",
                       "If yes, classes will be transfereed to the shd file",
                       "in the same order as the map file. Not a good idea",
                       "unless you have reordered the classes in the map file",
                       " with glaciers (if present) wetland, water & impervious",
                       "as the last classes.",
                       "",
                       "y/n ?",
                   });
  if (read_reply(io, "the answer to the class_combine.csv question") == Reply::no)
    stop("Program aborted in wpp @ 211");
}

}  // namespace

// Returns the text for the caller to print, or nullopt when the run should go ahead. Only the
// first entry is compared, so it must be the first real argument and not the program name; "n
// --help" therefore starts a normal run.
std::optional<std::string> help_or_version(const std::vector<std::string>& args) {
  if (args.empty()) return std::nullopt;
  if (args.front() == "--version")
    return "wpp " + std::string(kVersion) + " (" + std::string(kVersionDate) + ")\n";
  if (args.front() != "--help" && args.front() != "-h") return std::nullopt;
  // WPP_README is joined to its neighbours as the text is compiled, so a build that defines it
  // must supply a quoted string literal.
  return "Usage: wpp [ARGUMENT]\n"
         "\n"
         "Builds the watershed file new_shd.r2c, and its listings, side grids and point\n"
         "files, from a basin map file, in the current folder. The answers come from\n"
         "wpp_responses.txt, or from questions on the console when it is missing; pauses\n"
         "and two questions read lines from standard input (yes n | wpp runs unattended).\n"
         "\n"
         "The one optional ARGUMENT:\n"
         "  n...            a first character n: no comment line before each frame of\n"
         "                  new_shd.r2c\n"
         "  two or more     characters: debug output as well (more progress lines and\n"
         "                  numbered pauses); the argument's length is the debug level\n"
         "\n"
         "Environment:\n"
         "  WPP_THREADS     the threads that form the large outputs, 1 to 1024 (default:\n"
         "                  one per core); the outputs are the same for any number\n"
         "\n"
         "  wpp --help, -h  this text        wpp --version  the version\n"
         "\n"
         "The inputs, the questions, the outputs and the exit statuses are described in\n"
         "README.md of the wpp sources (" WPP_README ").\n";
}

void start_up(Run& run) {
  // before anything is written, removed or shown: a second run in the folder stops here
  lock_working_folder(run.io);
  // a run that reaches its end leaves no output of an earlier run beside its own
  run.io.remove_unwritten_outputs();
  create_fln(run.st);
  read_run_options(run);
  run.st.network.nerr = 0;
  run.st.channel.nrvr = 0;
  // These placeholders stand until a later step replaces them. take_map_projection copies the
  // first two into the grid header as they are, while a zone still "unknown" has no leading number
  // and gives 0.
  run.st.geometry.coordsys = "unknown";
  run.st.geometry.datum1 = "unknown";
  run.st.geometry.zone = "unknown";
  write_banner(run.io);
  require_writable_folder(run.io);
  write_notices(run.io);
  // remove_unwritten_outputs has already run by now, so leaving with Ctrl C here does not bring
  // back what it removed.
  run.io.pause("Hit enter to continue - Ctrl C to abort");
  run.io.print(kConsole, {});
  create_lastgrid(run.st);
  check_class_combine(run.io);
}

}  // namespace wpp
