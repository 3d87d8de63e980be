#pragma once
#include <stdexcept>
#include <string>

namespace engine {

// A workbook that cannot be read. The message names the file and, where it applies, the part of
// the archive or the cell.
class XlsxError : public std::runtime_error {
 public:
  explicit XlsxError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace engine
