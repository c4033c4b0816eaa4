// The numeric edits one value at a time, each against a plain std::to_chars of the
// same values into a buffer, measured in the same run: the edit writes its whole field
// (blanks, sign, digits, exponent), the baseline only the digits that to_chars gives
// for the same precision. Counter "ratio" is the edit's time over the baseline's.

#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/edit.hpp"

namespace {

using namespace wpp;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kValues = std::size_t{1} << 20;

double seconds_since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Counts as a basin holds them: most below 10 000, the rest up to 16 M cells, some
// negative.
const std::vector<std::int32_t>& integers() {
  static const std::vector<std::int32_t> v = [] {
    std::mt19937 rng(5);
    std::vector<std::int32_t> out(kValues);
    for (auto& x : out) {
      const auto r = static_cast<std::uint32_t>(rng());
      x = r % 2 ? static_cast<std::int32_t>(r % 10000) : static_cast<std::int32_t>(r % 16777216);
      if (r % 16 == 0) x = -x;
    }
    return out;
  }();
  return v;
}

// Reals of every magnitude a frame holds, 1e-4 to 1e8, of either sign.
const std::vector<float>& reals() {
  static const std::vector<float> v = [] {
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> decade(-4.0f, 8.0f);
    std::vector<float> out(kValues);
    for (auto& x : out) {
      x = std::pow(10.0f, decade(rng));
      if (rng() % 4 == 0) x = -x;
    }
    return out;
  }();
  return v;
}

// Times `edit` (which writes the fields of all values) against `plain` (the to_chars
// loop) in the same iterations.
template <class Edit, class Plain>
void measure(benchmark::State& state, Edit edit, Plain plain) {
  benchmark::DoNotOptimize(plain());  // the values made and the buffers touched first
  benchmark::DoNotOptimize(edit());
  double edited = 0, baseline = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(plain());
    baseline += seconds_since(t0);
    t0 = Clock::now();
    benchmark::DoNotOptimize(edit());
    const double t = seconds_since(t0);
    edited += t;
    state.SetIterationTime(t);
  }
  const double n = static_cast<double>(state.iterations()) * kValues;
  state.counters["ns_per_value"] = edited * 1e9 / n;
  state.counters["plain_ns_per_value"] = baseline * 1e9 / n;
  state.counters["ratio"] = edited / baseline;
}

std::string& buffer() {
  static std::string b(kValues * 32, ' ');
  return b;
}

template <class T, class... Format>
std::size_t plain_to_chars(const std::vector<T>& values, Format... format) {
  char* p = buffer().data();
  char* const end = p + buffer().size();
  for (const T v : values) p = std::to_chars(p, end, v, format...).ptr;
  return static_cast<std::size_t>(p - buffer().data());
}

// An edit writes its fields one after the other into the buffer, each of w columns.
template <class T, class Emit>
std::size_t edited(const std::vector<T>& values, int w, Emit emit) {
  char* p = buffer().data();
  for (const T v : values) {
    emit(p, v);
    p += w;
  }
  return static_cast<std::size_t>(p - buffer().data());
}

void BM_I8(benchmark::State& state) {
  measure(
      state,
      [] {
        return edited(integers(), 8, [](char* p, std::int32_t v) { edit::integer_into(p, v, 8); });
      },
      [] { return plain_to_chars(integers()); });
}
BENCHMARK(BM_I8)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

void BM_I5_3(benchmark::State& state) {
  measure(
      state,
      [] {
        return edited(integers(), 5,
                      [](char* p, std::int32_t v) { edit::integer_into(p, v % 1000, 5, 3); });
      },
      [] {
        char* p = buffer().data();
        for (const std::int32_t v : integers()) p = std::to_chars(p, p + 32, v % 1000).ptr;
        return p;
      });
}
BENCHMARK(BM_I5_3)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

void BM_E12_7(benchmark::State& state) {
  measure(
      state,
      [] {
        return edited(reals(), 12, [](char* p, float v) { edit::exponent_into(p, v, 12, 7); });
      },
      [] { return plain_to_chars(reals(), std::chars_format::scientific, 6); });
}
BENCHMARK(BM_E12_7)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

void BM_E10_3(benchmark::State& state) {
  measure(
      state,
      [] {
        return edited(reals(), 10, [](char* p, float v) { edit::exponent_into(p, v, 10, 3); });
      },
      [] { return plain_to_chars(reals(), std::chars_format::scientific, 2); });
}
BENCHMARK(BM_E10_3)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

void BM_F10_3(benchmark::State& state) {
  measure(
      state,
      [] { return edited(reals(), 10, [](char* p, float v) { edit::fixed_into(p, v, 10, 3); }); },
      [] { return plain_to_chars(reals(), std::chars_format::fixed, 3); });
}
BENCHMARK(BM_F10_3)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

void BM_G12_3(benchmark::State& state) {
  measure(
      state,
      [] { return edited(reals(), 12, [](char* p, float v) { edit::general_into(p, v, 12, 3); }); },
      [] { return plain_to_chars(reals(), std::chars_format::general, 3); });
}
BENCHMARK(BM_G12_3)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// The free-form writer's fields: a real in 15 columns (7 significant digits), a
// 4-byte integer in 12.
void BM_list_real(benchmark::State& state) {
  measure(
      state,
      [] {
        return edited(reals(), edit::kListRealWidth,
                      [](char* p, float v) { edit::list_real_into(p, v); });
      },
      [] { return plain_to_chars(reals(), std::chars_format::general, 7); });
}
BENCHMARK(BM_list_real)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

void BM_list_integer(benchmark::State& state) {
  measure(
      state,
      [] {
        return edited(integers(), edit::kListIntWidth, [](char* p, std::int32_t v) {
          edit::integer_into(p, v, edit::kListIntWidth);
        });
      },
      [] { return plain_to_chars(integers()); });
}
BENCHMARK(BM_list_integer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
