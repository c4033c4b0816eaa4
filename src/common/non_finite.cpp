/*
 * Searches a line of text for spellings that cannot serve as numbers and words the message about
 * them. The searches return views into the caller's text, which must outlive them. Given a file
 * name and line number, not_finite_cause reads that line again, searches it and hands the
 * spelling, empty when none was found, to its other overload.
 */
#include "common/non_finite.hpp"

#include <algorithm>
#include <fstream>

namespace wpp {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool is_letter(char c) { return (lower(c) >= 'a' && lower(c) <= 'z') || c == '_'; }
bool is_alnum(char c) { return is_letter(c) || (c >= '0' && c <= '9'); }

// Whether `text` holds `word` at `k`, in any case.
bool word_at(std::string_view text, std::size_t k, std::string_view word) {
  // Needs k <= text.size(), else the unsigned difference wraps; `word` must be lower case, as only
  // the text is folded.
  if (text.size() - k < word.size()) return false;
  for (std::size_t m = 0; m < word.size(); ++m)
    if (lower(text[k + m]) != word[m]) return false;
  return true;
}

// The length of the spelling that begins at k ("inf", "infinity", "nan", "nan(...)"),
// 0 when none does.
std::size_t spelling_length(std::string_view text, std::size_t k) {
  // Tried before "inf", which would match too and leave "inity" behind it, so that the value would
  // pass for part of a word.
  if (word_at(text, k, "infinity")) return 8;
  if (word_at(text, k, "inf")) return 3;
  if (!word_at(text, k, "nan")) return 0;
  std::size_t end = k + 3;
  if (end < text.size() && text[end] == '(') {
    std::size_t close = end + 1;
    while (close < text.size() && is_alnum(text[close])) ++close;
    // Without the closing parenthesis only the three letters count: "nan(1)" gives 6, "nan(1"
    // gives 3.
    if (close < text.size() && text[close] == ')') end = close + 1;
  }
  return end - k;
}

}  // namespace

std::string_view non_finite_spelling(std::string_view text) {
  for (std::size_t k = 0; k < text.size(); ++k) {
    const std::size_t n = spelling_length(text, k);
    if (n == 0) continue;
    std::size_t begin = k;
    if (begin > 0 && (text[begin - 1] == '+' || text[begin - 1] == '-')) --begin;
    // a part of a word or a keyword is no value
    const bool after_word = begin > 0 && (is_letter(text[begin - 1]) || text[begin - 1] == ':' ||
                                          text[begin - 1] == '.');
    const bool before_word = k + n < text.size() && is_letter(text[k + n]);
    if (!after_word && !before_word) return text.substr(begin, k + n - begin);
  }
  return {};
}

std::string_view unusable_field(std::string_view text) {
  const std::size_t star = text.find('*');
  // Only the part before the first asterisk is searched, so the earlier field wins: "1 *** NaN"
  // gives "***".
  const std::string_view spelling =
      non_finite_spelling(star == std::string_view::npos ? text : text.substr(0, star));
  if (!spelling.empty()) return spelling;
  if (star == std::string_view::npos) return {};
  // A run that reaches the end of the text makes the search return npos, which min cuts to the
  // text's size.
  return text.substr(star, std::min(text.find_first_not_of('*', star), text.size()) - star);
}

std::string line_of_file(const std::string& name, std::uint64_t n) {
  std::ifstream in(name, std::ios::binary);
  std::string line;
  for (std::uint64_t k = 1; k <= n; ++k)
    if (!std::getline(in, line)) return {};
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::string not_finite_cause(std::string_view spelling) {
  if (spelling.empty()) return "a value is not a finite number";
  return "the value " + std::string(spelling) + " is not a finite number";
}

std::string not_finite_cause(const std::string& name, std::uint64_t n) {
  const std::string line = line_of_file(name, n);
  return not_finite_cause(non_finite_spelling(line));
}

}  // namespace wpp
