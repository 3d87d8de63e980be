/*
 * Rewrites a text in one pass, swapping each brace for a colour tag without checking that braces
 * pair up.
 */
#include "tables/DescHighlight.h"

#include "base/GameConst.h"

void DescHighlight::Apply(std::string& text) {
  // TableDataBase::allList runs this over its rows on every query, so text without marks returns
  // before a copy is built.
  if (text.find_first_of("{}") == std::string::npos) return;
  std::string out;
  out.reserve(text.size() + 32);
  for (char c : text) {
    if (c == '{') {
      out += GameConst::ColorRed;
    } else if (c == '}') {
      out += GameConst::ColorEnd;
    } else {
      out += c;
    }
  }
  text = std::move(out);
}
