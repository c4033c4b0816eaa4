// fmt_probe: applies the record layer to lines of standard input, so that its edit
// descriptors and free-form I/O can be compared with other implementations.
//
//   fmt<TAB>TEMPLATE<TAB>ITEM...   one fixed-format write of the items
//   list<TAB>WIDTH<TAB>ITEM...     one free-form write wrapped at WIDTH columns
//   read<TAB>TEXT<TAB>TYPE...      one free-form read of TEXT into variables of type i, r or a
//
// Items are i:N (4-byte integer), h:N (2-byte integer), r:X (REAL), a:TEXT, l:T or l:F.
// Each line's records are printed one per line, followed by a line "@@".

#include <charconv>
#include <deque>
#include <iostream>
#include <string>
#include <vector>

#include "common/format.hpp"
#include "common/list_io.hpp"

namespace {

std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> out;
  std::size_t b = 0;
  for (;;) {
    std::size_t t = line.find('\t', b);
    out.push_back(line.substr(b, t == std::string::npos ? std::string::npos : t - b));
    if (t == std::string::npos) break;
    b = t + 1;
  }
  return out;
}

// Builds the items of a line; the texts stay alive in `texts`.
bool parse_items(const std::vector<std::string>& fields, std::size_t first,
                 std::deque<std::string>& texts, std::vector<wpp::Arg>& args, std::string& err) {
  for (std::size_t k = first; k < fields.size(); ++k) {
    const std::string& f = fields[k];
    if (f.size() < 2 || f[1] != ':') {
      err = "item without a type prefix: " + f;
      return false;
    }
    std::string v = f.substr(2);
    const char* b = v.data();
    const char* e = v.data() + v.size();
    switch (f[0]) {
      case 'i': {
        std::int32_t x = 0;
        if (std::from_chars(b + (b != e && *b == '+'), e, x).ec != std::errc()) {
          err = "bad integer " + v;
          return false;
        }
        args.emplace_back(x);
        break;
      }
      case 'h': {
        std::int16_t x = 0;
        if (std::from_chars(b + (b != e && *b == '+'), e, x).ec != std::errc()) {
          err = "bad 2-byte integer " + v;
          return false;
        }
        args.emplace_back(x);
        break;
      }
      case 'r': {
        float x = 0;
        if (std::from_chars(b + (b != e && *b == '+'), e, x).ec != std::errc()) {
          err = "bad real " + v;
          return false;
        }
        args.emplace_back(x);
        break;
      }
      case 'a':
        texts.push_back(v);
        args.emplace_back(std::string_view(texts.back()));
        break;
      case 'l':
        args.emplace_back(!v.empty() && (v[0] == 'T' || v[0] == 't'));
        break;
      default:
        err = "unknown item type " + f.substr(0, 1);
        return false;
    }
  }
  return true;
}

std::string show_real(float x) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 9);
  return std::string(buf, r.ptr);
}

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  std::string line;
  auto put = [](std::string_view rec) { std::cout << rec << '\n'; };
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::vector<std::string> f = split_tabs(line);
    std::deque<std::string> texts;
    std::vector<wpp::Arg> args;
    std::string err;
    try {
      if (f[0] == "fmt" && f.size() >= 2) {
        if (parse_items(f, 2, texts, args, err))
          wpp::write_formatted(wpp::format_of(f[1]), args, put);
      } else if (f[0] == "list" && f.size() >= 2) {
        int width = std::stoi(f[1]);
        if (parse_items(f, 2, texts, args, err)) {
          if (args.empty())
            put("");
          else
            wpp::write_list(args, width, put);
        }
      } else if (f[0] == "read" && f.size() >= 2) {
        std::vector<char> types;
        for (std::size_t k = 2; k < f.size(); ++k) types.push_back(f[k].empty() ? '?' : f[k][0]);
        std::vector<std::int32_t> ints(types.size(), 0);
        std::vector<float> reals(types.size(), 0.0f);
        std::vector<wpp::Text> words(types.size(), wpp::Text(80));
        std::vector<wpp::Target> vars;
        for (std::size_t k = 0; k < types.size(); ++k) {
          if (types[k] == 'i')
            vars.emplace_back(ints[k]);
          else if (types[k] == 'r')
            vars.emplace_back(reals[k]);
          else if (types[k] == 'a')
            vars.emplace_back(words[k]);
          else
            err = "unknown variable type";
        }
        if (err.empty()) {
          int status = wpp::read_list_text(f[1], vars);
          std::string out;
          for (std::size_t k = 0; k < types.size(); ++k) {
            if (types[k] == 'i') out += "i:" + std::to_string(ints[k]);
            if (types[k] == 'r') out += "r:" + show_real(reals[k]);
            if (types[k] == 'a') out += "a:" + std::string(words[k].trimmed());
            out += '\t';
          }
          out += "status=" + std::to_string(status);
          put(out);
        }
      } else {
        err = "unknown request " + f[0];
      }
    } catch (const std::exception& e) {
      err = e.what();
    }
    if (!err.empty()) put("error: " + err);
    std::cout << "@@\n";
  }
  return 0;
}
