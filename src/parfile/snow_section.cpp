// The snow section: melt, snow-pack and sublimation parameters, snow redistribution
// and the one-point snow-depletion curve, one value per land-cover class.

#include <bit>
#include <cstdint>
#include <vector>

#include "common/io.hpp"
#include "common/list_io.hpp"
#include "parfile/par_file.hpp"
#include "parfile/par_store.hpp"
#include "parfile/sections.hpp"

namespace wpp {

namespace {

// A ":sublim_rate" line is read twice, into buffers preset with two different values:
// an entry that holds its preset in both was left alone by the line (too few values,
// a slash, two commas in a row), so it keeps its rate and is not divided again.
class SublimRateLine {
 public:
  explicit SublimRateLine(std::size_t n) : a_(n, kPresetA), b_(n, kPresetB) {}
  std::span<float> first() { return a_; }

  void convert(ParReader& r, int n) {
    const Target vars[] = {Target(r.partoken), Target(std::span<float>(b_))};
    read_list_text(r.parline[static_cast<std::size_t>(n)], std::span<const Target>(vars));
    ParStore& p = r.par;
    for (std::size_t i = 0; i < a_.size(); ++i) {
      const bool untouched =
          std::bit_cast<std::uint32_t>(a_[i]) == std::bit_cast<std::uint32_t>(kPresetA) &&
          std::bit_cast<std::uint32_t>(b_[i]) == std::bit_cast<std::uint32_t>(kPresetB);
      if (!untouched) p.sublim_rate(static_cast<int>(i) + 1) = a_[i] * kPerHour;
      a_[i] = kPresetA;
      b_[i] = kPresetB;
    }
    p.sublim_factor.fill(0.0f);
  }

 private:
  static constexpr float kPresetA = 0.0f;
  static constexpr float kPresetB = 1.0f;
  std::vector<float> a_, b_;
};

}  // namespace

void read_snow_section(ParReader& r) {
  ParStore& p = r.par;
  SublimRateLine rate(static_cast<std::size_t>(p.sublim_rate.size()));
  constexpr int kSublimFactor = 8, kSublimRate = 9;
  // the comma of ":fm," keeps it from the ":fmn" lines
  const ParKey keys[] = {
      {":fm,", p.fm.all()},
      {":base", p.base.all()},
      {":fmn", p.fmn.all()},
      {":uadj", p.uadj.all()},
      {":tipm", p.tipm.all()},
      {":rho", p.rho.all()},
      {":whcl", p.whcl.all()},
      {":alb", p.alb.all()},
      {":sublim_factor", p.sublim_factor.all()},
      {":sublim_rate", rate.first()},
      {":idump", p.idump.all()},
      {":snocap", p.snocap.all()},
      {":nsdc", p.nsdc.all()},
      {":sdcsca", p.sdcsca.rows() == 2 ? p.sdcsca.row(2) : std::span<float>()},
      {":sdcd", p.sdcd.rows() == 2 ? p.sdcd.row(2) : std::span<float>()},
  };
  read_section_body(r, kSnowSection, keys, [&](int k, int n, int) {
    if (k == kSublimFactor) p.sublimation_mode = SublimationMode::factor;
    if (k == kSublimRate) {
      p.sublimation_mode = SublimationMode::rate;
      rate.convert(r, n);
    }
  });

  // the rain/snow temperature is at least the highest base temperature
  for (int i = 1; i <= p.base.size(); ++i)
    if (p.base(i) > p.rainsnowtemp) p.rainsnowtemp = p.base(i);

  check_section(
      r, {"error in :SnowParameters", ""},
      {"Error: read error in :SnowParameters", "Error: program aborted in read_par_parser @ 763"},
      "Program aborted in read_par_parser @ 764");

  // every depletion curve starts at no snow and no cover
  if (p.sdcsca.rows() == 2) {
    for (float& v : p.sdcsca.row(1)) v = 0.0f;
    for (float& v : p.sdcd.row(1)) v = 0.0f;
  }
}

}  // namespace wpp
