#include "gridio/split_fln.hpp"

#include <algorithm>
#include <string>

#include "common/text.hpp"

namespace wpp {

namespace {
constexpr std::size_t kStemLength = 225;
}

void split_fln(FileNames& files, int fln_no) {
  const std::string_view entry = files.fln_slot(fln_no).view();
  std::size_t p = entry.substr(0, kStemLength).find('.');
  p = p == std::string_view::npos ? kStemLength : p + 1;  // 1-based position of the dot
  FlnSplit& s = files.fln_split;
  // only the first p characters of the stem are replaced; the rest keep what the
  // last split left there
  for (std::size_t k = 0; k < p; ++k) s.filestem[k] = entry[k];
  s.filetype = padded(entry.substr(std::min(p, entry.size())), 3);
  s.filename_length = static_cast<int>(p) + 3;
}

void convert_fln(Io& io, FileNames& files, int fln_in, int fln_out, std::string_view suffix) {
  const std::string old_name = files.fln_slot(fln_in).first(30);
  split_fln(files, fln_in);
  const FlnSplit& s = files.fln_split;
  io.print(kUnitSideLog, {"filetype=", s.filetype});
  io.print(kUnitSideLog, {"filename_length=", s.filename_length});
  io.print(kUnitSideLog, {});

  // the name is formed as a free-form record would hold it, leading blank included,
  // and cut at 30 characters
  std::string name = " ";
  if (s.filename_length > 4)
    name += s.filestem.view().substr(0, static_cast<std::size_t>(s.filename_length - 4));
  name += "_";
  name += s.filetype.view();
  name += ".";
  name += padded(suffix, 3);
  files.fln_slot(fln_out) = padded(name, 30);

  const std::string tildes(57, '~');
  io.print(kConsole, {});
  io.print(kConsole, {tildes});
  io.print(kConsole, {"IMPORTANT NOTE:"});
  io.print(kConsole, {"A new filename       ", files.fln_slot(fln_out)});
  io.print(kConsole, {"has been created from ", old_name});
  io.print(kConsole, {"in accordance with the new ENSIM compatible file formats"});
  io.print(kConsole, {});
  io.print(kConsole, {tildes});
  io.print(kConsole, {});
}

}  // namespace wpp
