#include "parfile/par_writer.hpp"

#include <algorithm>

#include "common/format.hpp"
#include "common/io.hpp"
#include "common/units.hpp"
#include "parfile/par_file.hpp"
#include "parfile/par_store.hpp"

namespace wpp {
namespace {

// Each value on a per-class line takes twelve columns and a comma; each name ten
// columns, two blanks and a comma.
constexpr std::size_t kColumnsPerValue = 13;

const Format& values_format(ParField field) {
  static const Format& g = format_of("(A, <n>(G12.3, ','), A)");
  static const Format& f = format_of("(A, <n>(F12.3, ','), A)");
  return field == ParField::g12_3 ? g : f;
}

std::string triplet_label(const LimitRow& row, LimitPart part) {
  std::string label = ":";
  label += row.stem;
  label += limit_suffix(part);
  label += ',';
  return padded(label, std::max(label.size(), static_cast<std::size_t>(row.width)));
}

int count_of(std::size_t n) { return static_cast<int>(n); }

}  // namespace

std::span<const Text> ParWriter::class_names() const {
  return {par.parclassname.data() + 1, static_cast<std::size_t>(classcount)};
}

void ParWriter::text(std::string_view line) const {
  static const Format& f = format_of("(A)");
  io.write(unit, f, {line});
}

void ParWriter::free_text(std::string_view line) const { io.print(unit, {line}); }

void ParWriter::section(std::string_view start, std::string_view end,
                        FunctionRef<void()> lines) const {
  text(start);
  lines();
  text(end);
  text("#");
}

void ParWriter::integer_line(std::string_view label, std::int32_t v,
                             std::string_view comment) const {
  static const Format& f = format_of("(A, I7, A)");
  io.write(unit, f, {label, v, comment});
}

void ParWriter::real_line(std::string_view label, float v, std::string_view comment,
                          int decimals) const {
  static const Format& f3 = format_of("(A, F10.3, A)");
  static const Format& f6 = format_of("(A, F10.6, A)");
  io.write(unit, decimals == 6 ? f6 : f3, {label, v, comment});
}

void ParWriter::count_line(std::string_view label, std::int32_t v) const {
  static const Format& f = format_of("(A, I12)");
  io.write(unit, f, {label, v});
}

void ParWriter::values(std::string_view label, std::span<const float> v, std::string_view comment,
                       ParField field) const {
  warn_if_too_long(label, v.size());
  io.write(unit, values_format(field), {label, v, comment}, {count_of(v.size())});
}

void ParWriter::values(std::string_view label, std::span<const std::int32_t> v,
                       std::string_view comment) const {
  static const Format& f = format_of("(A, <n>(I12, ','), A)");
  warn_if_too_long(label, v.size());
  io.write(unit, f, {label, v, comment}, {count_of(v.size())});
}

void ParWriter::names(std::string_view label, std::span<const Text> v,
                      std::string_view comment) const {
  static const Format& f = format_of("(A, <n>(A10, '  ,'), A)");
  warn_if_too_long(label, v.size());
  io.write(unit, f, {label, v, comment}, {count_of(v.size())});
}

void ParWriter::triplet(const LimitRow& row, float dlt, float low, float hgh) const {
  static const Format& f = format_of("(A, G12.3)");
  triplet_head(row);
  io.write(unit, f, {triplet_label(row, LimitPart::dlt), dlt});
  io.write(unit, f, {triplet_label(row, LimitPart::low), low});
  io.write(unit, f, {triplet_label(row, LimitPart::hgh), hgh});
}

void ParWriter::triplet(const LimitRow& row, std::span<const float> dlt, std::span<const float> low,
                        std::span<const float> hgh) const {
  triplet_head(row);
  values(triplet_label(row, LimitPart::dlt), dlt, {}, row.field);
  values(triplet_label(row, LimitPart::low), low, {}, row.field);
  values(triplet_label(row, LimitPart::hgh), hgh, {}, row.field);
}

void ParWriter::triplet_head(const LimitRow& row) const {
  if (!row.heading.empty()) free_text(row.heading);
  if (!row.comment.empty()) text(row.comment);
}

// The reader keeps the first 512 characters of a line: a line whose values pass them
// (39 classes and more on an 18-character label) is written all the same, and said so.
// The comma after the last value may fall beyond them: the end of the line ends the value.
void ParWriter::warn_if_too_long(std::string_view label, std::size_t count) const {
  if (count == 0) return;
  const std::size_t last_column = label.size() + count * kColumnsPerValue - 1;
  if (last_column <= kParLineLength) return;
  io.print(kUnitSideLog,
           {"Warning: the " + std::string(trim_right(label)) + " line of " + name + " has its " +
            std::to_string(count) + " values up to column " + std::to_string(last_column) +
            "; a reader keeps " + std::to_string(kParLineLength) +
            " columns of a line, so the file cannot be read back whole"});
}

std::vector<float> times(std::span<const float> v, float factor) {
  std::vector<float> r(v.begin(), v.end());
  for (float& x : r) x *= factor;
  return r;
}

namespace {

// Why a name would not read back as it stands, or nothing. The reader takes the names
// of a line as free-form values: a value ends at a blank, a comma or a slash, a quote
// opens a quoted text, and digits before an asterisk are a repeat count.
std::string_view name_fault(std::string_view name) {
  const std::string_view n = trim_right(name);
  if (n.empty()) return {};
  if (n.front() == '\'' || n.front() == '"') return "begins with a quote";
  if (n.find_first_of(" \t") != std::string_view::npos) return "holds a blank";
  if (n.find(',') != std::string_view::npos) return "holds a comma";
  if (n.find('/') != std::string_view::npos) return "holds a slash";
  const std::size_t digits = n.find_first_not_of("0123456789");
  if (digits > 0 && digits != std::string_view::npos && n[digits] == '*')
    return "begins with a repeat count";
  return {};
}

}  // namespace

void warn_about_names(const ParWriter& w, std::span<const Text> names, std::string_view what) {
  for (std::size_t k = 0; k < names.size(); ++k) {
    const std::string_view fault = name_fault(names[k].view());
    if (fault.empty()) continue;
    w.io.print(kUnitSideLog, {"Warning: the " + std::string(what) + " name '" +
                              std::string(trim_right(names[k].view())) + "' of " +
                              std::string(what) + " " + std::to_string(k + 1) + " " +
                              std::string(fault) + "; it is written as it stands, and reading " +
                              w.name + " back would shift every later name"});
  }
}

}  // namespace wpp
