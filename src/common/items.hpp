#pragma once
// The items of a write statement and the variables of a read statement. An item or
// a variable is a scalar or a contiguous array (a grid row, a table); writers and
// readers walk them value by value without copying or allocating.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "common/text.hpp"

namespace wpp {

enum class ValueKind : std::uint8_t { i4, i2, real, text, logical };

// One value to write.
struct Value {
  explicit Value(ValueKind k) : kind(k) {}
  ValueKind kind;
  std::int32_t i = 0;
  float r = 0.0f;
  bool l = false;
  std::string_view s;
};

class Arg {
 public:
  Arg(std::int32_t v) : kind_(ValueKind::i4), n_(1) { one_.i = v; }
  Arg(std::int16_t v) : kind_(ValueKind::i2), n_(1) { one_.i = v; }
  Arg(float v) : kind_(ValueKind::real), n_(1) { one_.r = v; }
  Arg(double) = delete;  // the program's reals are single precision: say 1.0f
  Arg(bool v) : kind_(ValueKind::logical), n_(1) { one_.l = v; }
  Arg(const char* s) : Arg(std::string_view(s)) {}
  Arg(std::string_view s) : kind_(ValueKind::text), n_(1) { one_.s = s; }
  Arg(const std::string& s) : Arg(std::string_view(s)) {}
  Arg(const Text& t) : Arg(t.view()) {}
  template <class T, std::size_t E>
  Arg(std::span<T, E> a) : n_(a.size()), array_(a.data()) {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, std::int32_t>)
      kind_ = ValueKind::i4;
    else if constexpr (std::is_same_v<U, std::int16_t>)
      kind_ = ValueKind::i2;
    else if constexpr (std::is_same_v<U, float>)
      kind_ = ValueKind::real;
    else if constexpr (std::is_same_v<U, Text>)
      kind_ = ValueKind::text;
    else
      static_assert(sizeof(T) == 0, "no free-form or fixed-format value of this type");
  }

  std::size_t size() const { return n_; }
  ValueKind kind() const { return kind_; }
  // The values as one contiguous run, for writers that take them in one piece: float
  // for reals, int32_t for 4-byte integers and integer scalars, int16_t for arrays of
  // 2-byte integers (a scalar is a run of one). Empty for values of another kind.
  template <class T>
  std::span<const T> run() const {
    if constexpr (std::is_same_v<T, float>) {
      if (kind_ != ValueKind::real) return {};
      return array_ ? std::span<const T>(static_cast<const float*>(array_), n_)
                    : std::span<const T>(&one_.r, 1);
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
      if (kind_ == ValueKind::i4 && array_) return {static_cast<const std::int32_t*>(array_), n_};
      if ((kind_ == ValueKind::i4 || kind_ == ValueKind::i2) && !array_) return {&one_.i, 1};
      return {};
    } else {
      static_assert(std::is_same_v<T, std::int16_t>, "runs are of float, int32_t or int16_t");
      if (kind_ == ValueKind::i2 && array_) return {static_cast<const std::int16_t*>(array_), n_};
      return {};
    }
  }
  Value at(std::size_t k) const {
    if (!array_) return one_with_kind();
    Value v{kind_};
    switch (kind_) {
      case ValueKind::i4:
        v.i = static_cast<const std::int32_t*>(array_)[k];
        break;
      case ValueKind::i2:
        v.i = static_cast<const std::int16_t*>(array_)[k];
        break;
      case ValueKind::real:
        v.r = static_cast<const float*>(array_)[k];
        break;
      case ValueKind::text:
        v.s = static_cast<const Text*>(array_)[k].view();
        break;
      case ValueKind::logical:
        break;
    }
    return v;
  }

 private:
  Value one_with_kind() const {
    Value v = one_;
    v.kind = kind_;
    return v;
  }
  ValueKind kind_ = ValueKind::i4;
  std::size_t n_ = 0;
  const void* array_ = nullptr;
  Value one_{ValueKind::i4};
};

using Args = std::initializer_list<Arg>;

// Walks the values of a list of items in order.
class ArgCursor {
 public:
  explicit ArgCursor(std::span<const Arg> args) : args_(args) { settle(); }
  bool done() const { return a_ >= args_.size(); }
  Value next() {
    Value v = args_[a_].at(k_);
    ++k_;
    settle();
    return v;
  }

 private:
  void settle() {
    while (a_ < args_.size() && k_ >= args_[a_].size()) {
      ++a_;
      k_ = 0;
    }
  }
  std::span<const Arg> args_;
  std::size_t a_ = 0, k_ = 0;
};

// One variable to read into.
struct Slot {
  ValueKind kind;
  void* p;
  bool finite;  // a real that only a finite number may fill (Target::finite_only)
};

class Target {
 public:
  Target(std::int32_t& v) : kind_(ValueKind::i4), p_(&v), n_(1) {}
  Target(std::int16_t& v) : kind_(ValueKind::i2), p_(&v), n_(1) {}
  Target(float& v) : kind_(ValueKind::real), p_(&v), n_(1) {}
  Target(bool& v) : kind_(ValueKind::logical), p_(&v), n_(1) {}
  Target(Text& t) : kind_(ValueKind::text), p_(&t), n_(1) {}
  template <class T, std::size_t E>
  Target(std::span<T, E> a) : p_(a.data()), n_(a.size()), array_(true) {
    if constexpr (std::is_same_v<T, std::int32_t>)
      kind_ = ValueKind::i4;
    else if constexpr (std::is_same_v<T, std::int16_t>)
      kind_ = ValueKind::i2;
    else if constexpr (std::is_same_v<T, float>)
      kind_ = ValueKind::real;
    else if constexpr (std::is_same_v<T, Text>)
      kind_ = ValueKind::text;
    else
      static_assert(sizeof(T) == 0, "no value of this type can be read");
  }

  // The same variables, whose reals take finite numbers only: a value spelled as an
  // infinity or not-a-number ("INF", "nan") fails the read with kErrorNotFinite and is
  // not stored. For the grids and tables whose values go on into the outputs.
  Target finite_only() const {
    Target t = *this;
    t.finite_ = true;
    return t;
  }

  std::size_t size() const { return n_; }
  ValueKind kind() const { return kind_; }
  Slot at(std::size_t k) const {
    if (!array_) return {kind_, p_, finite_};
    switch (kind_) {
      case ValueKind::i4:
        return {kind_, static_cast<std::int32_t*>(p_) + k, finite_};
      case ValueKind::i2:
        return {kind_, static_cast<std::int16_t*>(p_) + k, finite_};
      case ValueKind::real:
        return {kind_, static_cast<float*>(p_) + k, finite_};
      case ValueKind::text:
        return {kind_, static_cast<Text*>(p_) + k, finite_};
      case ValueKind::logical:
        return {kind_, static_cast<bool*>(p_) + k, finite_};
    }
    return {kind_, p_, finite_};
  }

 private:
  ValueKind kind_ = ValueKind::i4;
  void* p_;
  std::size_t n_;
  bool array_ = false;
  bool finite_ = false;
};

using Targets = std::initializer_list<Target>;

class TargetCursor {
 public:
  explicit TargetCursor(std::span<const Target> t) : t_(t) { settle(); }
  bool done() const { return a_ >= t_.size(); }
  Slot next() {
    Slot s = t_[a_].at(k_);
    ++k_;
    settle();
    return s;
  }
  // The variables left in the current array when it holds values of type T (float or
  // int32_t), to be filled in one run; empty when the current variable is something else.
  template <class T>
  std::span<T> run_of() const {
    constexpr ValueKind want = std::is_same_v<T, float> ? ValueKind::real : ValueKind::i4;
    if (done()) return {};
    const Target& t = t_[a_];
    if (t.kind() != want || t.size() < 2) return {};
    return {static_cast<T*>(t.at(k_).p), t.size() - k_};
  }
  void skip(std::size_t n) {
    k_ += n;
    settle();
  }

 private:
  void settle() {
    while (a_ < t_.size() && k_ >= t_[a_].size()) {
      ++a_;
      k_ = 0;
    }
  }
  std::span<const Target> t_;
  std::size_t a_ = 0, k_ = 0;
};

}  // namespace wpp
