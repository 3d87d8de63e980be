// LocalizeTemplates: gives every static label of the window templates its LocalizeText.
//
//   LocalizeTemplates [--check] [--root DIR] [TEMPLATE.json ...]
//
// It reads the string table (localisation/StringTable.tsv.inc) and the key notes
// (localisation/KEYS.md) of the source tree DIR (default: the tree it was built from) and walks
// every template under DIR/Assets/Resources/Prefabs/, or only the files named. A label without a
// LocalizeText gets one, with the key of its text, written into the file in the file's own
// layout. What it cannot settle is listed: texts no key has, texts several keys share (choose
// one and set its GameLKey by hand), and LocalizeTexts whose key is wrong. With --check nothing
// is written and labels that lack their LocalizeText are listed too.
//
// Exit status: 0 when every label is localised (or was just given its key), 1 when something is
// left to settle, 2 when a file cannot be read or is not valid JSON.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "localisation/StringTable.h"
#include "tools/localize/LabelKeys.h"
#include "tools/localize/TemplateLabels.h"

namespace fs = std::filesystem;

namespace {

std::optional<std::string> ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool WriteFile(const fs::path& file, const std::string& text) {
  fs::path temporary = file;
  temporary += ".localize-tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!(out << text) || !out.flush()) return false;
  }
  std::error_code ec;
  fs::rename(temporary, file, ec);  // all or nothing: a half-written template is never left
  return !ec;
}

// A literal as one short line of a report: line feeds shown as \n, long texts cut after 30
// characters.
std::string Shown(const std::string& literal) {
  std::string out;
  int characters = 0;
  for (std::size_t i = 0; i < literal.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(literal[i]);
    if ((c & 0xC0) != 0x80 && ++characters > 30) return out + "...";
    if (c == '\n') {
      out += "\\n";
    } else {
      out += literal[i];
    }
  }
  return out;
}

int Usage() {
  std::cerr << "usage: LocalizeTemplates [--check] [--root DIR] [TEMPLATE.json ...]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  fs::path root = TANKMERGE_SOURCE_DIR;
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--check") {
      check = true;
    } else if (a == "--root") {
      if (++i >= argc) return Usage();
      root = argv[i];
    } else if (a == "--help" || a == "-h") {
      Usage();
      return 0;
    } else if (!a.empty() && a[0] == '-') {
      std::cerr << "LocalizeTemplates: unknown option '" << a << "'\n";
      return Usage();
    } else {
      files.emplace_back(a);
    }
  }

  const fs::path tableFile = root / "localisation" / "StringTable.tsv.inc";
  const fs::path keysFile = root / "localisation" / "KEYS.md";
  const fs::path prefabs = root / "Assets" / "Resources" / "Prefabs";
  std::optional<std::string> tableText = ReadFile(tableFile);
  std::optional<std::string> keysText = ReadFile(keysFile);
  if (!tableText || !keysText) {
    std::cerr << "LocalizeTemplates: cannot read " << (tableText ? keysFile : tableFile).string()
              << "\n";
    return 2;
  }
  // The file is a raw string literal for the compiler; its lines are what the game reads.
  std::string_view tableLines = *tableText;
  if (std::size_t open = tableLines.find("R\"strings("); open != std::string_view::npos) {
    tableLines.remove_prefix(open + 10);
  }
  if (std::size_t close = tableLines.rfind(")strings\""); close != std::string_view::npos) {
    tableLines = tableLines.substr(0, close);
  }
  StringTable table = StringTable::Parse(tableLines, tableFile.string());
  for (const std::string& e : table.errors) std::cerr << e << "\n";
  LabelKeys keys = LabelKeys::Make(table, *keysText);

  if (files.empty()) {
    std::string error;
    files = TemplateLabels::GameTemplateFiles(prefabs, error);
    if (!error.empty()) {
      std::cerr << "LocalizeTemplates: " << error << "\n";
      return 2;
    }
  }

  bool unreadable = false, unsettled = false;
  int added = 0;
  for (const fs::path& file : files) {
    std::optional<std::string> source = ReadFile(file);
    if (!source) {
      std::cerr << file.string() << ": cannot read\n";
      unreadable = true;
      continue;
    }
    TemplateLabels t =
        TemplateLabels::Scan(TemplateLabels::TemplateName(prefabs, file), *source, keys);
    if (!t.error.empty()) {
      std::cerr << file.string() << ": " << t.error << "\n";
      unreadable = true;
      continue;
    }
    bool changed = false;
    for (const TemplateLabels::Label& l : t.labels) {
      std::string at = t.name + ":" + std::to_string(l.line) + ": " + t.Where(l) + " \"" +
                       Shown(l.literal) + "\"";
      switch (l.state) {
        case TemplateLabels::State::Placeholder:
        case TemplateLabels::State::CodeFilled:
        case TemplateLabels::State::Localised:
          break;
        case TemplateLabels::State::Missing: {
          const LabelKeys::Key* k = keys.Find(l.key);
          std::string note = k && LabelKeys::IsFree(*k) ? " (KEYS.md lists it as free: note "
                                                          "where it is used now)"
                                                        : "";
          if (check) {
            std::cout << "missing  " << at << " needs LocalizeText " << l.key << note << "\n";
            unsettled = true;
          } else {
            std::cout << "added    " << at << " -> LocalizeText " << l.key << note << "\n";
            changed = true;
            ++added;
          }
          break;
        }
        case TemplateLabels::State::Unclear: {
          std::string list;
          for (const std::string& c : l.candidates) list += (list.empty() ? "" : ", ") + c;
          std::cout << "unclear  " << at << " is the text of " << list
                    << ": add a LocalizeText with the right one by hand\n";
          unsettled = true;
          break;
        }
        case TemplateLabels::State::NoKey:
          std::cout << "no key   " << at
                    << ": give the text a key (a free row of KEYS.md) or leave the widget empty "
                       "for the code to fill\n";
          unsettled = true;
          break;
        case TemplateLabels::State::WrongKey:
          std::cout << "wrong    " << at << ": " << l.problem << "\n";
          unsettled = true;
          break;
      }
    }
    if (changed && !WriteFile(file, t.Fixed(*source))) {
      std::cerr << file.string() << ": cannot write\n";
      unreadable = true;
    }
  }
  if (!check) std::cout << added << " LocalizeText component(s) added\n";
  return unreadable ? 2 : unsettled ? 1 : 0;
}
