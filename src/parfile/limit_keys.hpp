#pragma once
// The keywords of a limit section as the reader takes them: ":" stem followed by dlt,
// low and hgh for each row of the section's table, each reading into its store.

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/grid.hpp"
#include "parfile/limit_tables.hpp"
#include "parfile/par_file.hpp"

namespace wpp {

class LimitKeys {
 public:
  template <class T, const auto& Rows>
  explicit LimitKeys(LimitSection<T, Rows>& s) {
    for (std::size_t k = 0; k < Rows.size(); ++k) {
      for (LimitPart part : kLimitParts) {
        // appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) of ":" + string
        std::string keyword(1, ':');
        keyword += Rows[k].stem;
        keyword += limit_suffix(part);
        add(std::move(keyword), s.triplets[k][part]);
      }
    }
  }

  // A further keyword of one of the section's stores (an older name), tested after
  // those of the table.
  void add(std::string keyword, Vec<float>& store) {
    push(std::move(keyword), Target(store.all()));
  }
  void add(std::string keyword, float& store) { push(std::move(keyword), Target(store)); }

  // The keys, for read_section_body; valid while this object lives and gains no key.
  std::span<const ParKey> keys() {
    keys_.clear();
    for (std::size_t k = 0; k < words_.size(); ++k) keys_.push_back({words_[k], targets_[k]});
    return keys_;
  }

 private:
  void push(std::string keyword, Target target) {
    words_.push_back(std::move(keyword));
    targets_.push_back(target);
  }

  std::vector<std::string> words_;
  std::vector<Target> targets_;
  std::vector<ParKey> keys_;
};

}  // namespace wpp
