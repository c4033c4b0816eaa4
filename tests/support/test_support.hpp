#pragma once
// Helpers shared by the tests: temporary working folders, runs of the real binary
// with console input from a file, in-process consoles, file reading and date masking.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/io.hpp"
#include "common/stop.hpp"

namespace wpp::test {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "wpp-test-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

// Makes a folder the working directory for the lifetime of the object.
class ScopedCwd {
 public:
  explicit ScopedCwd(const fs::path& dir) : old_(fs::current_path()) { fs::current_path(dir); }
  ~ScopedCwd() {
    std::error_code ec;
    fs::current_path(old_, ec);
  }

 private:
  fs::path old_;
};

inline std::string read_file(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + p.string());
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

inline void write_file(const fs::path& p, const std::string& content) {
  std::ofstream f(p, std::ios::binary);
  f << content;
  if (!f) throw std::runtime_error("cannot write " + p.string());
}

// Every file of a folder by name, with its content (dates masked with `masked`).
inline std::map<std::string, std::string> folder_files(const fs::path& dir, bool masked = false);

// `n` lines of "n": the console of an unattended run (`yes n`), enough for its pauses.
inline std::string n_lines(int n) {
  std::string s;
  for (int k = 0; k < n; ++k) s += "n\n";
  return s;
}

// The temporaries (name + kTemporarySuffix) that a folder holds.
inline std::vector<std::string> temporaries_in(const fs::path& dir) {
  std::vector<std::string> t;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().ends_with(kTemporarySuffix))
      t.push_back(e.path().filename().string());
  return t;
}

// What a unit has written to the file `p` so far. While the unit is open its records
// are in the file's temporary (after a flush); once it is closed, in the file itself.
inline fs::path written(const fs::path& p) {
  fs::path t = p.parent_path() / wpp::temporary_name(p.filename().string());
  return fs::exists(t) ? t : p;
}

// Records of a text file written by the program (CR LF line ends), without the line ends.
inline std::vector<std::string> read_records(const fs::path& p) {
  std::vector<std::string> out;
  std::string all = read_file(p);
  std::size_t b = 0;
  while (b < all.size()) {
    std::size_t e = all.find('\n', b);
    std::string line = all.substr(b, e == std::string::npos ? std::string::npos : e - b);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
    if (e == std::string::npos) break;
    b = e + 1;
  }
  return out;
}

using Lines = std::vector<std::string>;

// Lines joined with CR LF, as the files the program reads and writes have them.
inline std::string crlf(const Lines& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

// The lines of a console text (line feeds, a carriage return before one dropped).
inline Lines split_lines(const std::string& text) {
  Lines r;
  std::istringstream s(text);
  for (std::string l; std::getline(s, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    r.push_back(l);
  }
  return r;
}

// The `n` lines from the first one equal to `first` on; fails the test when absent.
inline Lines section(const Lines& lines, const std::string& first, std::size_t n) {
  for (std::size_t k = 0; k < lines.size(); ++k)
    if (lines[k] == first)
      return Lines(lines.begin() + static_cast<std::ptrdiff_t>(k),
                   lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), k + n)));
  ADD_FAILURE() << "no line '" << first << "'";
  return {};
}

// The lines from the first one equal to `from` on (all of them when absent).
inline Lines lines_from(const Lines& lines, const std::string& from) {
  for (std::size_t k = 0; k < lines.size(); ++k)
    if (lines[k] == from) return {lines.begin() + static_cast<std::ptrdiff_t>(k), lines.end()};
  return lines;
}

// The index of the first line equal to `line` at or after `from`; fails the test when
// there is none (and gives the count of lines).
inline std::size_t find_line(const Lines& lines, const std::string& line, std::size_t from = 0) {
  for (std::size_t k = from; k < lines.size(); ++k)
    if (lines[k] == line) return k;
  ADD_FAILURE() << "no line '" << line << "'";
  return lines.size();
}

// At most `n` lines from index `first` on.
inline Lines slice(const Lines& lines, std::size_t first, std::size_t n) {
  first = std::min(first, lines.size());
  return Lines(lines.begin() + static_cast<std::ptrdiff_t>(first),
               lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), first + n)));
}

inline Lines join(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Replaces the dates and times that a run writes (":CreationDate  2026-12-17  19:49")
// so that outputs of two runs compare equal.
inline std::string mask_dates(const std::string& s) {
  static const std::regex date(R"(\d{4}-\d\d-\d\d  ?\d\d:\d\d(:\d\d(\.\d+)?)?)");
  return std::regex_replace(s, date, "YYYY-MM-DD hh:mm");
}

// mask_dates, and the clock and date of the listings' headers ("19:49:16  17-12-2026").
inline std::string mask_all_dates(const std::string& s) {
  static const std::regex clock_date(R"(\d\d:\d\d:\d\d  \d\d-\d\d-\d{4})");
  return std::regex_replace(mask_dates(s), clock_date, "hh:mm:ss  DD-MM-YYYY");
}

inline std::map<std::string, std::string> folder_files(const fs::path& dir, bool masked) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string content = read_file(e.path());
    files[e.path().filename().string()] = masked ? mask_all_dates(content) : content;
  }
  return files;
}

struct ProcessResult {
  int status = -1;
  std::string out, err;
};

// What a child process does right before it runs the program, its folder and console
// already set: a limit, another standard output, another user.
using ChildSetup = std::function<void()>;

// Runs a program in `dir` with standard input from `input`, as a user at the console would.
inline ProcessResult run_program(const std::string& exe, const fs::path& dir,
                                 const std::string& input,
                                 const std::vector<std::string>& args = {},
                                 const ChildSetup& setup = {}) {
  char tmpl[] = "/tmp/wpp-run-XXXXXX";
  if (!::mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
  fs::path io_dir = tmpl;
  write_file(io_dir / "stdin", input);
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) _exit(126);
    int in = ::open((io_dir / "stdin").c_str(), O_RDONLY);
    int out = ::open((io_dir / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open((io_dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (setup) setup();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(exe.c_str(), argv.data());
    _exit(127);
  }
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  ProcessResult r;
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  r.out = read_file(io_dir / "stdout");
  r.err = read_file(io_dir / "stderr");
  std::error_code ec;
  fs::remove_all(io_dir, ec);
  return r;
}

inline ProcessResult run_wpp(const fs::path& dir, const std::string& input,
                             const std::vector<std::string>& args = {},
                             const ChildSetup& setup = {}) {
  return run_program(WPP_BINARY, dir, input, args, setup);
}

// The programs that the tests of the faults a user meets run, by the name of their
// build: this build's own ("test", assertions on) and, when the build was told where it
// is, the optimised program without assertions that `make build` makes ("release").
struct Program {
  std::string build;
  std::string path;
};
inline std::vector<Program> programs() {
  std::vector<Program> p = {{"test", WPP_BINARY}};
  const std::string release = WPP_RELEASE_BINARY;
  if (!release.empty()) {
    if (!fs::exists(release)) ADD_FAILURE() << "no program " << release << " (make build)";
    p.push_back({"release", release});
  }
  return p;
}

inline fs::path source_dir() { return fs::path(WPP_SOURCE_DIR); }

// Copies an example basin of the project into `dir`.
inline void copy_example(const std::string& name, const fs::path& dir) {
  fs::copy(source_dir() / "examples" / name, dir,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// The console input of an example basin's run (examples/NAME.input).
inline std::string example_input(const std::string& name) {
  return read_file(source_dir() / "examples" / (name + ".input"));
}

// A run of a program whose console input is given one line at a time, so that it can
// be stopped, signalled or watched while it waits for a given line. Its standard
// output and error go to files, read once it has ended.
class ConsoleByLine {
 public:
  explicit ConsoleByLine(const fs::path& dir, const std::string& exe = WPP_BINARY,
                         const ChildSetup& setup = {}) {
    char tmpl[] = "/tmp/wpp-run-XXXXXX";
    if (!::mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
    io_dir_ = tmpl;
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      ::close(fds[1]);
      if (::chdir(dir.c_str()) != 0) _exit(126);
      const int out = ::open((io_dir_ / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = ::open((io_dir_ / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || err < 0) _exit(126);
      ::dup2(fds[0], 0);
      ::dup2(out, 1);
      ::dup2(err, 2);
      if (setup) setup();
      ::execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    ::close(fds[0]);
    to_run_ = fds[1];
    wait_for_input();
  }
  ~ConsoleByLine() {
    if (to_run_ >= 0) ::close(to_run_);
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    std::error_code ec;
    fs::remove_all(io_dir_, ec);
  }
  ConsoleByLine(const ConsoleByLine&) = delete;
  ConsoleByLine& operator=(const ConsoleByLine&) = delete;

  // Gives one more line and waits until the run has taken it and waits again (or
  // has ended): false when it has ended.
  bool give_line(const std::string& line = "n") {
    const std::string l = line + "\n";
    if (pid_ < 0 || ::write(to_run_, l.data(), l.size()) != static_cast<ssize_t>(l.size()))
      return false;
    return wait_for_input();
  }
  // Gives every line at once, without waiting.
  void give_lines(const std::string& lines) {
    if (::write(to_run_, lines.data(), lines.size()) != static_cast<ssize_t>(lines.size()))
      ADD_FAILURE() << "the run took no input";
  }
  // Sends a signal to the run.
  void send(int sig) const {
    if (pid_ > 0) ::kill(pid_, sig);
  }
  // Ends the console input and waits for the end of the run: its status, 128 + the
  // signal's number when a signal ended it.
  int wait() {
    if (to_run_ >= 0) ::close(to_run_);
    to_run_ = -1;
    if (pid_ > 0) {
      int wstatus = 0;
      ::waitpid(pid_, &wstatus, 0);
      status_ = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
      core_dumped_ = WIFSIGNALED(wstatus) && WCOREDUMP(wstatus);
      pid_ = -1;
    }
    return status_;
  }
  // Whether the signal that ended the run left a core dump (once it has ended).
  bool core_dumped() const { return core_dumped_; }
  void kill_now() {
    send(SIGKILL);
    wait();
  }
  // What the run wrote on its console, once it has ended.
  std::string out() const { return read_file(io_dir_ / "stdout"); }
  std::string err() const { return read_file(io_dir_ / "stderr"); }

 private:
  bool wait_for_input() {
    using namespace std::chrono_literals;
    int quiet = 0;
    for (int k = 0; k < 2000 && quiet < 3; ++k) {
      int wstatus = 0;
      if (::waitpid(pid_, &wstatus, WNOHANG) == pid_) {
        status_ = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
        core_dumped_ = WIFSIGNALED(wstatus) && WCOREDUMP(wstatus);
        pid_ = -1;
        return false;
      }
      int unread = 0;
      ::ioctl(to_run_, FIONREAD, &unread);
      quiet = unread == 0 && sleeping() ? quiet + 1 : 0;
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }
  // Whether the run sleeps (in a read of its console, or waiting for its threads).
  bool sleeping() const {
    std::ifstream f("/proc/" + std::to_string(pid_) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'S';
  }
  fs::path io_dir_;
  pid_t pid_ = -1;
  int to_run_ = -1;
  int status_ = -1;
  bool core_dumped_ = false;
};

// An example basin copied into a folder of its own and run there by the real binary,
// its console answered from the example's input file. `prepare` may change the copied
// files before the run.
struct ExampleRun {
  explicit ExampleRun(const std::string& name,
                      const std::function<void(const fs::path&)>& prepare = {}) {
    copy_example(name, dir.path());
    if (prepare) prepare(dir.path());
    result = run_wpp(dir.path(), example_input(name));
    console = split_lines(result.out);
    info = read_records(dir / "wpp_info.txt");
  }
  TempDir dir;
  ProcessResult result;
  Lines console;  // the console output
  Lines info;     // the records of wpp_info.txt
};

// An in-process console: input from a string, output and errors captured, a fixed clock.
struct Console {
  explicit Console(const std::string& input = {}) : in(input), io(in, out, err) {
    io.set_clock([] { return DateTime{"20261217", "194916.123"}; });
  }
  std::istringstream in;
  std::ostringstream out, err;
  Io io;
  // The console output as records (line feeds removed).
  std::vector<std::string> lines() const { return split_lines(out.str()); }
};

// Runs `step`, which must end with the stop that names a cause `where` as the stops
// on a value beyond what a REAL or a field holds do: the console lines " " + where and
// an empty one, then the stop text "Program aborted: " + where (status 1). Returns the
// console's lines, for further checks.
template <class F>
Lines expect_abort_naming(F&& step, const Console& con, const std::string& where) {
  try {
    step();
  } catch (const Stop& s) {
    EXPECT_EQ(s.what(), "Program aborted: " + where);
    EXPECT_EQ(s.status, kExitStop);
    const Lines lines = con.lines();
    EXPECT_GE(lines.size(), 2u);
    if (lines.size() >= 2) {
      EXPECT_EQ(Lines(lines.end() - 2, lines.end()), (Lines{" " + where, ""}));
    }
    return lines;
  }
  ADD_FAILURE() << "no stop";
  return {};
}

}  // namespace wpp::test
