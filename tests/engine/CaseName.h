#pragma once
// A table-driven test case prints as its name (in listings and failure messages) instead of
// as raw bytes. A test file brings it in with `using engine::test::PrintTo;` in the namespace
// of its case types, where the test framework's lookup finds it.
#include <concepts>
#include <ostream>
#include <string_view>

namespace engine::test {

template <class Case>
requires requires(const Case& c) {
  { c.name } -> std::convertible_to<std::string_view>;
}
void PrintTo(const Case& c, std::ostream* os) {
  *os << std::string_view(c.name);
}

}  // namespace engine::test
