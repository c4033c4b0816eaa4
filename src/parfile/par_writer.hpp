#pragma once
// The lines of a written parameter file. Each kind of line has one template, parsed
// once: a label, the values (one field and a comma per class or river class), and a
// comment. A line is one write of the label, the values as one span and the comment.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/function_ref.hpp"
#include "common/text.hpp"
#include "parfile/limit_tables.hpp"

namespace wpp {

class Io;
struct ParStore;

struct ParWriter {
  Io& io;
  ParStore& par;
  int unit;          // the unit the file is written on
  int fln_no;        // the file-name slot: also selects the variant (kSlotParOptimiserOn ...)
  int nrvr;          // river classes: values per river-class line
  int classcount;    // land-cover classes: values per class line
  std::string name;  // the file's name, for warnings
  std::vector<Text> rivtype;  // river-class names 1..nrvr

  std::span<const Text> class_names() const;

  // A record holding the text alone.
  void text(std::string_view line) const;
  // A free-form record of the text (it begins with one blank).
  void free_text(std::string_view line) const;
  // A section: its start marker, its lines, its end marker and a "#" line.
  void section(std::string_view start, std::string_view end, FunctionRef<void()> lines) const;

  // Global and optimiser-switch lines: label, one value, comment.
  void integer_line(std::string_view label, std::int32_t v, std::string_view comment) const;
  void real_line(std::string_view label, float v, std::string_view comment, int decimals = 3) const;
  // (label, I12): the class counts.
  void count_line(std::string_view label, std::int32_t v) const;

  // Per-class and per-river-class lines: label (18 characters), one field and a comma
  // per value, then the comment (none on limit lines).
  void values(std::string_view label, std::span<const float> v, std::string_view comment = {},
              ParField field = ParField::g12_3) const;
  void values(std::string_view label, std::span<const std::int32_t> v,
              std::string_view comment) const;
  // Names of ten characters, each followed by two blanks and a comma.
  void names(std::string_view label, std::span<const Text> v, std::string_view comment = {}) const;

  // A limit triplet of a table row: the row's heading and comment lines (where it has
  // them), then the step, lower and upper limit lines, labels ":" stem "dlt," ...
  // padded to the row's width.
  void triplet(const LimitRow& row, float dlt, float low, float hgh) const;
  void triplet(const LimitRow& row, std::span<const float> dlt, std::span<const float> low,
               std::span<const float> hgh) const;

 private:
  void triplet_head(const LimitRow& row) const;
  void warn_if_too_long(std::string_view label, std::size_t count) const;
};

// The sections of the file, in the order in which write_par writes them.
void write_global_section(ParWriter& w);
void write_optimiser_switches(ParWriter& w);
void write_routing_section(ParWriter& w);
void write_hydrological_section(ParWriter& w);
void write_snow_section(ParWriter& w);
void write_interception_table(ParWriter& w);
void write_global_snow_limits(ParWriter& w);
void write_global_limits(ParWriter& w);
void write_api_limits(ParWriter& w);
void write_routing_limits(ParWriter& w);
void write_hydrological_limits(ParWriter& w);
void write_snow_limits(ParWriter& w);

// Each value of `v` times `factor` (values changed on their way to the file).
std::vector<float> times(std::span<const float> v, float factor);

// Warnings on the side log for names that would not read back as written.
void warn_about_names(const ParWriter& w, std::span<const Text> names, std::string_view what);

}  // namespace wpp
