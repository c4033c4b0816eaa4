#pragma once
// A folder of its own for the files a benchmark writes, and the main routine of a
// benchmark program that runs in one.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace wpp::bench {

// A new, empty folder wpp-bench-NAME-XXXXXX in the temporary folder, removed with
// everything in it when the object goes.
class ScratchFolder {
 public:
  explicit ScratchFolder(std::string_view name) {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / ("wpp-bench-" + std::string(name) + "-XXXXXX"))
            .string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot make the scratch folder " + tmpl);
    path_ = tmpl;
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Runs the benchmarks that the command line selects with a scratch folder as the
// working directory, so that the files the program's steps write go there.
inline int run_in_scratch_folder(int argc, char** argv, std::string_view name) {
  std::optional<ScratchFolder> dir;
  try {
    dir.emplace(name);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::filesystem::current_path(dir->path());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::current_path("/");
  return 0;
}

}  // namespace wpp::bench
