// Writes the fuzz targets' regression seeds that are too large or too binary to keep as files:
// the inputs that once crashed the game or held it for seconds, made again on every run.
//   fuzz_seeds FOLDER   (writes FOLDER/<target>/<seed>)
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "tests/engine/assets/HostilePictures.h"

namespace {

std::string Repeat(const std::string& part, size_t bytes) {
  std::string out;
  while (out.size() < bytes) out += part;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: fuzz_seeds FOLDER\n";
    return 2;
  }
  const std::filesystem::path root = argv[1];
  auto write = [&](const std::string& target, const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(root / target);
    std::ofstream(root / target / name, std::ios::binary) << bytes;
  };
  using namespace engine::test;
  // The advert picture that crashed the more-gold tap, and its kin.
  write("Pictures", "png-30000-square.png", PngDeclaring(30000, 30000));
  write("Pictures", "png-at-the-limit.png", PngDeclaring(4096, 16));
  write("Pictures", "jpeg-30000-square.jpg", JpegDeclaring(30000, 30000));
  write("Pictures", "svg-tall.svg", SvgDeclaring("10", "100000"));
  write("Pictures", "svg-huge.svg", SvgDeclaring("1e9", "1e9"));

  // The version texts that crashed every start (1 MB) and took 23 GB (7.9 MB).
  const std::string link = "https://example.com/tankmerge-1.1.apk ";
  const std::string megabyte = link + Repeat("a", 1 << 20);
  write("Text", "version-1MB.txt", megabyte);
  write("Text", "chinese-long.txt", Repeat("新版本已上线，请更新。", 200000));
  write("Text", "mixed-scripts.txt",
        Repeat("坦克 tank Ёж ١٢٣ <color=#ff0000>红</color> \u200b\U0001F600\n", 20000));
  write("Text", "newlines.txt", Repeat("\n", 100000));
  write("OnlineTexts", "version-1MB.txt", megabyte);
  write("OnlineTexts", "version-7.9MB.txt", link + Repeat("a", 79 * (1 << 20) / 10));
  std::string thousand;
  for (int k = 1; k <= 1000; ++k) thousand += "https://example.com/app/" + std::to_string(k) + "\n";
  write("OnlineTexts", "list-1000.txt", thousand);
  write("OnlineTexts", "list-long-link.txt", "https://a#https://" + Repeat("b", 5000) + "\n");
  return 0;
}
