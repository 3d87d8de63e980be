// The parsers of the tables' compact list texts on any text: a value or a ParseError naming the
// piece, nothing else.
#include <cstdint>
#include <string_view>

#include "widgets/CommonFunc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto attempt = [](auto parse) {
    try {
      parse();
    } catch (const CommonFunc::ParseError&) {
    }
  };
  attempt([&] { CommonFunc::ConvertString(text); });
  attempt([&] { CommonFunc::ConvertRecord(text); });
  attempt([&] { CommonFunc::ConvertJinMaoHao(text); });
  attempt([&] { CommonFunc::GetSplitIntList(text); });
  attempt([&] { CommonFunc::GetSplitStrList(text); });
  attempt([&] { CommonFunc::ConverMaoHaoList(text); });
  return 0;
}
