#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <stdexcept>
#include <string>

#include "rules/CardCode.h"
#include "rules/CardSet.h"

namespace rules::test {

// Cards written as their codes separated by spaces: "2,c, 10,h, q,s,".
inline CardSet cards(const std::string& codes) {
  CardSet set;
  std::istringstream in(codes);
  std::string code;
  while (in >> code) {
    auto card = CardCode::parse(code);
    if (!card) throw std::invalid_argument("bad card code in test: " + code);
    set.add(*card);
  }
  return set;
}

inline Card card(const std::string& code) {
  auto c = CardCode::parse(code);
  if (!c) throw std::invalid_argument("bad card code in test: " + code);
  return *c;
}

// Codes in ascending bit order, for readable failure messages.
inline std::string codes(CardSet set) {
  std::string out;
  for (Card c : set) {
    if (!out.empty()) out += ' ';
    out += CardCode::toCode(c);
  }
  return out;
}

}  // namespace rules::test

namespace rules::test {

// Readable test names for tables of cases that carry a `name` text.
struct CaseName {
  template <class T>
  std::string operator()(const ::testing::TestParamInfo<T>& info) const {
    std::string out;
    for (const char* p = info.param.name; *p; ++p) {
      out += (std::isalnum(static_cast<unsigned char>(*p)) != 0) ? *p : '_';
    }
    return out;
  }
};

}  // namespace rules::test
