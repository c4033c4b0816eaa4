#pragma once
// The numeric edits and the free-form writer as they were before they wrote their
// fields in place (see edit_reference.cpp): the reference of the differential tests.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "common/items.hpp"

namespace wpp::test::string_edits {

void integer(std::string& out, std::int64_t v, int w, int m = -1);
void fixed(std::string& out, float v, int w, int d);
void exponent(std::string& out, float v, int w, int d);
void general(std::string& out, float v, int w, int d);
void list_real(std::string& out, float v);
void stars(std::string& out, int w);
bool scaled_fixed(char* field, std::uint64_t y, int w, int d);
void write_list(std::span<const Arg> args, int wrap,
                const std::function<void(std::string_view)>& sink);

}  // namespace wpp::test::string_edits
