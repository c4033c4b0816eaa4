#pragma once
// The limit sections of the parameter file, one table each. A row is a parameter p
// with its limit triplet: the three stores p followed by dlt, low and hgh (step, lower
// and upper limit), read by the keywords ":" p "dlt", ":" p "low" and ":" p "hgh" and
// written under the same labels. The store, its creation and defaults, the reader
// and the writer all walk these tables: a new limit parameter is one row in the table
// of its section, and code that needs one store by itself names it as the program
// does, `par.routing_limits["rlakehgh"]`, which the compiler checks against the table.
//
// The rows stand in the order in which the writer writes them. The reader's order
// does not matter: no keyword of a section begins another one (checked below), so
// each line is taken by one keyword at most.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace wpp {

// The field of each value on a written per-class line.
enum class ParField { g12_3, f12_3 };

enum class LimitPart { dlt, low, hgh };
inline constexpr std::array<LimitPart, 3> kLimitParts{LimitPart::dlt, LimitPart::low,
                                                      LimitPart::hgh};

constexpr std::string_view limit_suffix(LimitPart part) {
  return part == LimitPart::dlt ? "dlt" : part == LimitPart::low ? "low" : "hgh";
}

struct LimitPreset {
  float dlt, low, hgh;
};

struct LimitRow {
  std::string_view stem;                // the keywords are ":" stem followed by dlt, low or hgh
  std::string_view comment;             // the line written before the triplet; empty for none
  int width;                            // the written labels are padded with blanks to this width
  ParField field = ParField::g12_3;     // per-class lines only; one value is always G12.3
  std::optional<LimitPreset> preset{};  // the defaults before a file is read; else zero
  std::string_view heading{};           // a free-form line written before the comment
  // The sublimation bounds: kept per hour when the snow section gives rates, which
  // the file holds per day. The step is kept as the file gives it.
  bool per_hour_bounds = false;
};

// One value per land-cover class.
inline constexpr std::array kHydrologicalLimits{
    LimitRow{.stem = "fpet",
             .comment = "# interception evaporation factor * pet",
             .width = 18,
             .heading = "#VegetationParameters"},
    LimitRow{.stem = "ftall", .comment = "# reduction in PET for tall vegetation", .width = 18},
    LimitRow{.stem = "fratio",
             .comment = "# multiplier for interception capacity",
             .width = 19,
             .preset = LimitPreset{-1.0f, 0.1f, 10.0f}},
    // its comment line heads the section, as in files of earlier versions
    LimitRow{.stem = "rec", .comment = {}, .width = 18, .heading = "#SoilParameters"},
    LimitRow{.stem = "ak",
             .comment = "# infiltration coefficient bare ground",
             .width = 18,
             .field = ParField::f12_3},
    LimitRow{.stem = "akfs",
             .comment = "# infiltration coefficient snow covered ground",
             .width = 18,
             .field = ParField::f12_3},
    LimitRow{.stem = "retn", .comment = "# upper zone retention mm", .width = 18},
    LimitRow{.stem = "ak2", .comment = "# recharge coefficient bare ground", .width = 18},
    LimitRow{.stem = "ak2fs", .comment = "# recharge coefficient snow covered ground", .width = 20},
    LimitRow{.stem = "r3", .comment = "# overland flow roughness coeff bare ground", .width = 18},
};

// One value per land-cover class.
inline constexpr std::array kSnowLimits{
    LimitRow{.stem = "fm", .comment = "# melt factor mm/dC/hour", .width = 18},
    LimitRow{.stem = "base", .comment = "# base temperature dC", .width = 18},
    // the limits of the sublimation factor or rate, whichever the snow section gives
    LimitRow{.stem = "sub",
             .comment = "# sublimation factor OR ratio",
             .width = 18,
             .per_hour_bounds = true},
    LimitRow{.stem = "sdcd",
             .comment = "# sdcd",
             .width = 18,
             .preset = LimitPreset{-1.0f, 0.0f, 100.0f}},
};

// One value per river class. "oefficient" and the narrower labels of r1n, aa2, aa3
// and pool: as the suite's files have always carried them.
inline constexpr std::array kRoutingLimits{
    LimitRow{.stem = "flz", .comment = "# lower zone oefficient", .width = 18},
    LimitRow{.stem = "pwr", .comment = "# lower zone exponent", .width = 18},
    LimitRow{.stem = "r2n", .comment = "# channel Manning`s n", .width = 18},
    LimitRow{.stem = "theta", .comment = "# wetland or bank porosity", .width = 18},
    LimitRow{.stem = "kcond", .comment = "# wetland/bank lateral conductivity", .width = 18},
    LimitRow{.stem = "rlake", .comment = "# in channel lake retardation coefficient", .width = 18},
    LimitRow{.stem = "r1n",
             .comment = "# overbank retardation coefficient",
             .width = 16,
             .preset = LimitPreset{-1.0f, 0.013f, 1.0f}},
    LimitRow{.stem = "aa2",
             .comment = "# channel area constant",
             .width = 16,
             .preset = LimitPreset{-1.0f, 1.0f, 2.0f}},
    LimitRow{.stem = "aa3",
             .comment = "# channel area coefficient",
             .width = 16,
             .preset = LimitPreset{-1.0f, 0.0f, 0.1f}},
    LimitRow{.stem = "widep",
             .comment = "# width / depth ratio",
             .width = 18,
             .preset = LimitPreset{-1.0f, 1.0f, 100.0f}},
    LimitRow{.stem = "pool",
             .comment = "# pool (fill & spill) channel fraction",
             .width = 17,
             .preset = LimitPreset{-1.0f, 0.0f, 1.0f}},
};

// One value each: the limits of the global parameter a5.
inline constexpr std::array kApiLimits{
    LimitRow{.stem = "a5", .comment = {}, .width = 20},
};

// One value each: the limits of the global snow parameters of the same names.
inline constexpr std::array kGlobalSnowLimits{
    LimitRow{.stem = "fmadjust", .comment = "# snowmelt ripening rate", .width = 20},
    LimitRow{.stem = "fmalow", .comment = "# min melt factor multiplier", .width = 20},
    LimitRow{.stem = "fmahigh", .comment = "# max melt factor multiplier", .width = 20},
    LimitRow{.stem = "gladjust", .comment = "# glacier melt factor multiplier", .width = 20},
};

// One value each: the limits of rlapse, tlapse, rainsnowtemp, radiusinflce and smoothdist.
inline constexpr std::array kGlobalLimits{
    LimitRow{.stem = "rlapse", .comment = "# precip lapse rate", .width = 18},
    LimitRow{.stem = "tlapse", .comment = "# temperature lapse rate", .width = 18},
    LimitRow{.stem = "rainsnowtemp", .comment = "# rain/snow temperature", .width = 18},
    LimitRow{.stem = "radinfl", .comment = "# radius of influence", .width = 18},
    LimitRow{.stem = "smoothdis", .comment = "# smoothing distance", .width = 18},
};

namespace detail {

// Keyword k of a section without its colon: row k / 3, part k % 3.
template <std::size_t N>
constexpr std::size_t keyword_size(const std::array<LimitRow, N>& rows, std::size_t k) {
  return rows[k / 3].stem.size() + limit_suffix(kLimitParts[k % 3]).size();
}

template <std::size_t N>
constexpr char keyword_char(const std::array<LimitRow, N>& rows, std::size_t k, std::size_t i) {
  const std::string_view stem = rows[k / 3].stem;
  return i < stem.size() ? stem[i] : limit_suffix(kLimitParts[k % 3])[i - stem.size()];
}

// No keyword of the section begins another one.
template <std::size_t N>
constexpr bool keywords_stand_apart(const std::array<LimitRow, N>& rows) {
  for (std::size_t k = 0; k < 3 * N; ++k) {
    for (std::size_t m = 0; m < 3 * N; ++m) {
      if (k == m || keyword_size(rows, k) > keyword_size(rows, m)) continue;
      bool begins = true;
      for (std::size_t i = 0; i < keyword_size(rows, k) && begins; ++i)
        begins = keyword_char(rows, k, i) == keyword_char(rows, m, i);
      if (begins) return false;
    }
  }
  return true;
}

}  // namespace detail

static_assert(detail::keywords_stand_apart(kHydrologicalLimits), "a keyword begins another one");
static_assert(detail::keywords_stand_apart(kSnowLimits), "a keyword begins another one");
static_assert(detail::keywords_stand_apart(kRoutingLimits), "a keyword begins another one");
static_assert(detail::keywords_stand_apart(kApiLimits), "a keyword begins another one");
static_assert(detail::keywords_stand_apart(kGlobalSnowLimits), "a keyword begins another one");
static_assert(detail::keywords_stand_apart(kGlobalLimits), "a keyword begins another one");

// One store of a limit section by its program name: stem and part, as "rlakehgh".
// The name is looked up in the table when the program is compiled; a name that the
// table does not have does not compile.
template <const auto& Rows>
struct LimitName {
  consteval LimitName(const char* name) {
    const std::string_view n(name);
    if (n.size() <= 3) throw "not the name of a limit store";
    const std::string_view stem = n.substr(0, n.size() - 3);
    const std::string_view suffix = n.substr(n.size() - 3);
    if (suffix == "dlt")
      part = LimitPart::dlt;
    else if (suffix == "low")
      part = LimitPart::low;
    else if (suffix == "hgh")
      part = LimitPart::hgh;
    else
      throw "a limit store ends in dlt, low or hgh";
    for (row = 0; row < Rows.size(); ++row)
      if (Rows[row].stem == stem) return;
    throw "no row of this section has this stem";
  }
  std::size_t row = 0;
  LimitPart part = LimitPart::dlt;
};

// The stores of one limit triplet: arrays (Vec<float>) or scalars (float).
template <class T>
struct LimitTriplet {
  T dlt{}, low{}, hgh{};
  T& operator[](LimitPart part) {
    return part == LimitPart::dlt ? dlt : part == LimitPart::low ? low : hgh;
  }
  const T& operator[](LimitPart part) const {
    return part == LimitPart::dlt ? dlt : part == LimitPart::low ? low : hgh;
  }
};

// The stores of a limit section: triplet k for row k of its table.
template <class T, const auto& Rows>
struct LimitSection {
  static constexpr const auto& rows = Rows;
  std::array<LimitTriplet<T>, Rows.size()> triplets{};

  T& operator[](LimitName<Rows> name) { return triplets[name.row][name.part]; }
  const T& operator[](LimitName<Rows> name) const { return triplets[name.row][name.part]; }
};

}  // namespace wpp
