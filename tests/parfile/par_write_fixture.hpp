#pragma once
// A parameter store, read from a file as a run reads it or made by hand, in a
// temporary working folder that stays while the object lives, and writes of it.

#include <gtest/gtest.h>

#include <string>

#include "common/io.hpp"
#include "common/stop.hpp"
#include "common/store.hpp"
#include "common/units.hpp"
#include "parfile/par_fixture.hpp"
#include "parfile/par_store.hpp"
#include "parfile/read_par.hpp"
#include "parfile/write_par.hpp"
#include "support/restricted.hpp"
#include "support/test_support.hpp"

namespace wpp::test {

class ParSession {
 public:
  // A store as the reader creates it, with its defaults, for `nrvr` river classes and
  // `classcount` land-cover classes; no file is read.
  ParSession(int nrvr = kExampleNrvr, int classcount = kExampleClasses) {
    open_to_everyone(dir.path());
    create_fln(st);
    st.channel.nrvr = nrvr;
    par.classcount = classcount;
    create_areamelta_class_arrays(par);
    create_par_store(con.io, par, st.channel.rivtype, nrvr);
  }

  // Reads `text` as the parameter file (it must read without a stop).
  void read(const std::string& text) {
    write_file(dir / "in.csv", text);
    st.files.fln_slot(kSlotParameterFile) = "in.csv";
    read_par(con.io, st, par, kUnitParameters, kSlotParameterFile);
    con.io.close(kUnitParameters);
  }

  // Writes the store with file-name slot `slot` holding `name`; the stop text, or ""
  // when the write went through.
  std::string write(const std::string& name, int slot = 1, int unit = kUnitParameters) {
    if (slot >= 1 && slot <= kFlnSlots) st.files.fln_slot(slot) = name;
    try {
      write_par(con.io, st, par, unit, slot);
    } catch (const Stop& s) {
      return s.what();
    }
    return {};
  }

  Lines file(const std::string& name) const {
    Lines l = read_records(written(dir / name));
    if (!l.empty() && l.back().empty()) l.pop_back();
    return l;
  }
  Lines console() const { return con.lines(); }
  Lines side_log() {
    con.io.flush();
    if (!fs::exists(written(dir / "wpp_side_log.txt"))) return {};
    return file("wpp_side_log.txt");
  }

  TempDir dir;
  ScopedCwd cwd{dir.path()};
  Console con;
  Store st;
  ParStore par;
};

// The first line of `lines` that begins with `prefix`, or "" when none does.
inline std::string line_of(const Lines& lines, std::string_view prefix) {
  for (const auto& l : lines)
    if (l.starts_with(prefix)) return l;
  return {};
}

}  // namespace wpp::test
