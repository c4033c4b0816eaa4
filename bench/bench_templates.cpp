// One header record (A20 label and an F12.3 value) formed over and over, its template
// given three ways: as text looked up in the table of parsed templates at every
// record (what a call with template text costs), parsed once where it stands
// (fmt<"...">()), and held in a static variable (the plain baseline). The records go
// to a buffer, so that only the forming is timed.

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "common/format.hpp"

namespace {

using namespace wpp;

constexpr std::string_view kTemplate = "(\":ContourInterval    \", F12.3)";

template <class GetFormat>
void form_records(benchmark::State& state, GetFormat get) {
  std::string out;
  float v = 0.0f;
  for (auto _ : state) {
    const Arg items[] = {v};
    write_formatted(get(), items, [&](std::string_view rec) { out.assign(rec); });
    benchmark::DoNotOptimize(out.data());
    v += 0.25f;
  }
}

void BM_plain_static_template(benchmark::State& state) {
  static const Format& f = format_of(kTemplate);
  form_records(state, [] { return std::cref(f); });
}
BENCHMARK(BM_plain_static_template);

void BM_template_at_call_site(benchmark::State& state) {
  form_records(state, [] { return std::cref(fmt<"(\":ContourInterval    \", F12.3)">()); });
}
BENCHMARK(BM_template_at_call_site);

void BM_template_looked_up_per_record(benchmark::State& state) {
  form_records(state, [] { return std::cref(format_of(kTemplate)); });
}
BENCHMARK(BM_template_looked_up_per_record);

}  // namespace

BENCHMARK_MAIN();
