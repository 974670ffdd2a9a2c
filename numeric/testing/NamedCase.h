// The cases of a parameterised suite carry a name, and a test run shows it. A case type derives
// from NamedCase, its name first: gtest prints GetParam() through the PrintTo below, which it finds
// by argument-dependent lookup through the base, so a listing shows "GetParam() = Quiet" and never
// the case's bytes. caseName makes the name the test's own (it must then be letters, digits and
// underscores). It sits with the numeric harness, which the tools use too, because the digest cases
// that the sweep tool and the tests share are named cases.
#pragma once

#include <concepts>
#include <ostream>
#include <string>

namespace TestSupport {

struct NamedCase {
    // Not explicit, so that a case's name stands first in its braces like any other field (and,
    // NamedCase being no aggregate, without braces of its own).
    constexpr NamedCase(const char* caseName) : name(caseName) {}

    const char* name;
};

template <std::derived_from<NamedCase> Case>
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

inline constexpr auto caseName = [](const auto& info) { return std::string(info.param.name); };

}  // namespace TestSupport
