#pragma once
#include <string>

// Table descriptions mark highlighted words with braces; shown, they are dark red rich text.
class DescHighlight {
 public:
  // Every "{" becomes GameConst::ColorRed and every "}" GameConst::ColorEnd. Applying it again
  // finds no braces and changes nothing.
  static void Apply(std::string& text);
};
