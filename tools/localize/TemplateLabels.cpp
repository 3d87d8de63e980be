#include "tools/localize/TemplateLabels.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>

#include "tools/localize/JsonSpan.h"

namespace {

// Decodes one UTF-8 character at i and moves i past it; a broken byte reads as itself.
std::uint32_t NextCodePoint(std::string_view s, std::size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i++]);
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  std::uint32_t cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
  for (int k = 0; k < extra && i < s.size(); ++k) {
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

bool IsLetter(std::uint32_t cp) {
  return (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') ||
         (cp >= 0xC0 && cp <= 0x24F && cp != 0xD7 && cp != 0xF7) ||           // accented Latin
         (cp >= 0x3040 && cp <= 0x9FFF) ||                                    // kana, CJK
         (cp >= 0xAC00 && cp <= 0xD7AF) ||                                    // Hangul
         (cp >= 0xF900 && cp <= 0xFAFF) ||                                    // CJK compatibility
         (cp >= 0xFF21 && cp <= 0xFF3A) || (cp >= 0xFF41 && cp <= 0xFF5A) ||  // full-width Latin
         cp >= 0x20000;                                                       // rare CJK
}

bool IsWordChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// "PromptUI.OnBtnConfirm": a behaviour's name and one of its handlers.
bool IsHandlerName(std::string_view text) {
  std::size_t dot = text.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 >= text.size()) return false;
  if (text.find('.', dot + 1) != std::string_view::npos) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return c == '.' || IsWordChar(c); });
}

// True when word stands in text on its own (not inside a longer identifier).
bool HasWord(std::string_view text, std::string_view word) {
  if (word.empty()) return false;
  for (std::size_t at = text.find(word); at != std::string_view::npos;
       at = text.find(word, at + 1)) {
    bool startOk = at == 0 || !IsWordChar(text[at - 1]);
    std::size_t after = at + word.size();
    bool endOk = after >= text.size() || !IsWordChar(text[after]);
    if (startOk && endOk) return true;
  }
  return false;
}

// The names a KEYS.md note gives in `backticks` or ("quotes"), the last part of a dotted one too.
std::set<std::string> NamedIn(std::string_view where) {
  std::set<std::string> names;
  auto add = [&names](std::string_view name) {
    if (name.empty()) return;
    names.emplace(name);
    if (std::size_t dot = name.rfind('.'); dot != std::string_view::npos) {
      names.emplace(name.substr(dot + 1));
    }
  };
  for (std::size_t i = 0; i < where.size(); ++i) {
    char open = where[i];
    if (open != '`' && open != '"') continue;
    std::size_t close = where.find(open, i + 1);
    if (close == std::string_view::npos) break;
    add(where.substr(i + 1, close - i - 1));
    i = close;
  }
  return names;
}

int LineOf(std::string_view source, std::size_t offset) {
  return 1 + static_cast<int>(std::count(source.begin(), source.begin() + offset, '\n'));
}

struct Node {
  const JsonSpan* json;
  std::string path;  // inside the template; "" for the root
  std::string name;
};

class Scanner {
 public:
  Scanner(TemplateLabels& out, std::string_view source, const LabelKeys& keys)
      : out_(out), source_(source), keys_(keys) {
    std::size_t slash = out.name.rfind('/');
    stem_ = slash == std::string::npos ? out.name : out.name.substr(slash + 1);
  }

  void Run(const JsonSpan& root) {
    CollectReferences(root);
    std::vector<Node> chain;
    Walk(root, "", chain);
  }

 private:
  // Every text a component field holds, by the field that holds it: a field whose value is an
  // object's path names that object ("soundOpenOb": "Panel/Sound/Open").
  void CollectReferences(const JsonSpan& node) {
    if (const JsonSpan* components = node.Member("components");
        components && components->IsArray()) {
      for (const JsonSpan& c : components->items) {
        for (const auto& [field, value] : c.members) {
          if (field == "type") continue;
          if (value.IsString()) fieldsNaming_[value.text].insert(field);
          for (const JsonSpan& item : value.items) {
            if (item.IsString()) fieldsNaming_[item.text].insert(field);
          }
        }
      }
    }
    if (const JsonSpan* children = node.Member("children"); children && children->IsArray()) {
      for (const JsonSpan& child : children->items) CollectReferences(child);
    }
  }

  void Walk(const JsonSpan& node, const std::string& path, std::vector<Node>& chain) {
    if (!node.IsObject()) return;
    const std::string* name = node.StringMember("name");
    chain.push_back({&node, path, name ? *name : std::string()});
    if (const JsonSpan* components = node.Member("components");
        components && components->IsArray()) {
      const JsonSpan* text = nullptr;
      const JsonSpan* localize = nullptr;
      for (const JsonSpan& c : components->items) {
        const std::string* type = c.StringMember("type");
        if (!type) continue;
        if (*type == "Text" && !text) text = &c;
        if (*type == "LocalizeText" && !localize) localize = &c;
      }
      if (text) Judge(*text, localize, chain);
    }
    if (const JsonSpan* children = node.Member("children"); children && children->IsArray()) {
      for (const JsonSpan& child : children->items) {
        const std::string* childName = child.StringMember("name");
        std::string childPath = childName ? *childName : std::string();
        if (!path.empty()) childPath = path + "/" + childPath;
        Walk(child, childPath, chain);
      }
    }
    chain.pop_back();
  }

  void Judge(const JsonSpan& text, const JsonSpan* localize, const std::vector<Node>& chain) {
    TemplateLabels::Label label;
    label.path = chain.back().path;
    const std::string* literal = text.StringMember("text");
    label.literal = literal ? *literal : std::string();
    label.line = LineOf(source_, text.begin);

    if (localize) {
      const std::string* key = localize->StringMember("GameLKey");
      label.key = key ? *key : std::string();
      const LabelKeys::Key* entry = keys_.Find(label.key);
      if (label.key.empty()) {
        label.state = TemplateLabels::State::WrongKey;
        label.problem = "its LocalizeText has no GameLKey, so the label shows \"null\"";
      } else if (!entry) {
        label.state = TemplateLabels::State::WrongKey;
        label.problem = "its LocalizeText key " + label.key +
                        " is not in the string table, so the label shows \"null\"";
      } else if (!TemplateLabels::IsPlaceholder(label.literal) &&
                 entry->simplified != label.literal) {
        label.state = TemplateLabels::State::WrongKey;
        label.problem = "its LocalizeText key " + label.key + " shows \"" + entry->simplified +
                        "\", not the template's text";
      } else if (entry->simplified.empty()) {
        label.state = TemplateLabels::State::WrongKey;
        label.problem = "its LocalizeText key " + label.key + " has an empty text";
      } else {
        label.state = TemplateLabels::State::Localised;
      }
      out_.labels.push_back(std::move(label));
      return;
    }

    if (TemplateLabels::IsPlaceholder(label.literal)) {
      label.state = TemplateLabels::State::Placeholder;
      out_.labels.push_back(std::move(label));
      return;
    }

    std::vector<const LabelKeys::Key*> fitting = keys_.WithText(label.literal);
    if (fitting.empty() && fieldsNaming_.contains(label.path) && !label.path.empty()) {
      // The window's code holds this very widget ("versionTxt": "Panel/VersionTxt") and writes
      // its text; the literal is the template author's sample of it.
      label.state = TemplateLabels::State::CodeFilled;
    } else if (fitting.empty()) {
      label.state = TemplateLabels::State::NoKey;
    } else if (const LabelKeys::Key* chosen = Choose(fitting, chain)) {
      label.state = TemplateLabels::State::Missing;
      label.key = chosen->key;
      Placement(text, label);
    } else {
      label.state = TemplateLabels::State::Unclear;
      for (const LabelKeys::Key* k : fitting) label.candidates.push_back(k->key);
    }
    out_.labels.push_back(std::move(label));
  }

  // The one key among several of the same text whose KEYS.md note fits this label best: a note
  // that names this template counts 1, each object, handler or field around the label that it
  // names counts 2, and "not used by a template" counts against. None on a tie.
  const LabelKeys::Key* Choose(const std::vector<const LabelKeys::Key*>& fitting,
                               const std::vector<Node>& chain) const {
    if (fitting.size() == 1) return fitting.front();
    std::set<std::string> around = AroundLabel(chain);
    const LabelKeys::Key* best = nullptr;
    int bestScore = 0;
    bool tie = false;
    for (const LabelKeys::Key* k : fitting) {
      int score = NamesThisTemplate(k->where) ? 1 : 0;
      for (const std::string& named : NamedIn(k->where)) {
        if (around.contains(named)) score += 2;
      }
      if (k->where.find("not used by a template") != std::string::npos) score -= 1;
      if (!best || score > bestScore) {
        best = k;
        bestScore = score;
        tie = false;
      } else if (score == bestScore) {
        tie = true;
      }
    }
    return tie ? nullptr : best;
  }

  // A note names a template by its path ("Common/PromptUI"), its file name as a word
  // ("BuZhengUI"), or, for the main scene and its parts under MainUI/, as the "Main screen".
  bool NamesThisTemplate(std::string_view where) const {
    if (where.find(out_.name) != std::string_view::npos || HasWord(where, stem_)) return true;
    bool mainScreen = out_.name == "Main" || out_.name.rfind("MainUI/", 0) == 0;
    return mainScreen && where.find("Main screen") != std::string_view::npos;
  }

  // Names of the label's object and its parents, the handlers their components call (whole and
  // method part) and the names of the fields that point at any of them.
  std::set<std::string> AroundLabel(const std::vector<Node>& chain) const {
    std::set<std::string> around;
    for (const Node& n : chain) {
      if (!n.name.empty()) around.insert(n.name);
      if (auto it = fieldsNaming_.find(n.path); it != fieldsNaming_.end() && !n.path.empty()) {
        around.insert(it->second.begin(), it->second.end());
      }
      const JsonSpan* components = n.json->Member("components");
      if (!components) continue;
      for (const JsonSpan& c : components->items) {
        for (const auto& [field, value] : c.members) {
          if (field == "type" || !value.IsString()) continue;
          if (!IsHandlerName(value.text)) continue;
          std::size_t dot = value.text.rfind('.');
          around.insert(value.text);
          around.insert(value.text.substr(dot + 1));
        }
      }
    }
    return around;
  }

  // Where the new component goes: right after the Text component, on a line of its own when the
  // Text starts one (with the same indent), else on the same line.
  void Placement(const JsonSpan& text, TemplateLabels::Label& label) const {
    std::size_t lineStart = source_.rfind('\n', text.begin);
    lineStart = lineStart == std::string_view::npos ? 0 : lineStart + 1;
    std::string_view before = source_.substr(lineStart, text.begin - lineStart);
    bool ownLine = before.find_first_not_of(" \t") == std::string_view::npos;
    // {"type": ...} written tight gets a tight neighbour; otherwise the one-line form with
    // blanks inside the braces that the templates use for short components.
    bool tight = text.begin + 1 < source_.size() && source_[text.begin + 1] == '"';
    std::string component =
        tight ? "{\"type\": \"LocalizeText\", \"GameLKey\": \"" + label.key + "\"}"
              : "{ \"type\": \"LocalizeText\", \"GameLKey\": \"" + label.key + "\" }";
    label.insertAt = text.end;
    label.insertion = ownLine ? ",\n" + std::string(before) + component : ", " + component;
  }

  TemplateLabels& out_;
  std::string_view source_;
  const LabelKeys& keys_;
  std::string stem_;
  std::map<std::string, std::set<std::string>> fieldsNaming_;
};

}  // namespace

TemplateLabels TemplateLabels::Scan(std::string_view name, std::string_view source,
                                    const LabelKeys& keys) {
  TemplateLabels result;
  result.name = std::string(name);
  std::optional<JsonSpan> root = JsonSpan::Parse(source, result.error);
  if (!root) return result;
  if (!root->IsObject()) {
    result.error = "line 1, column 1: a template is one object";
    return result;
  }
  Scanner(result, source, keys).Run(*root);
  return result;
}

std::string TemplateLabels::Fixed(std::string_view source) const {
  std::vector<const Label*> edits;
  for (const Label& l : labels) {
    if (l.state == State::Missing) edits.push_back(&l);
  }
  std::sort(edits.begin(), edits.end(),
            [](const Label* a, const Label* b) { return a->insertAt > b->insertAt; });
  std::string fixed(source);
  for (const Label* l : edits) fixed.insert(l->insertAt, l->insertion);
  return fixed;
}

bool TemplateLabels::IsPlaceholder(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (IsLetter(NextCodePoint(text, i))) return false;
  }
  return true;
}

std::string TemplateLabels::Where(const Label& label) const {
  return label.path.empty() ? "(" + name + ")" : label.path;
}

std::vector<std::filesystem::path> TemplateLabels::GameTemplateFiles(
    const std::filesystem::path& prefabs, std::string& error) {
  namespace fs = std::filesystem;
  // The engine's smoke-test scene is not a screen of the game.
  static constexpr std::string_view kNotGameTemplates[] = {"Sample/"};
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(prefabs, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file() || it->path().extension() != ".json") continue;
    std::string name = TemplateName(prefabs, it->path());
    bool game = std::none_of(std::begin(kNotGameTemplates), std::end(kNotGameTemplates),
                             [&name](std::string_view skip) { return name.rfind(skip, 0) == 0; });
    if (game) files.push_back(it->path());
  }
  if (ec) error = "cannot list " + prefabs.string() + ": " + ec.message();
  std::sort(files.begin(), files.end());
  return files;
}

std::string TemplateLabels::TemplateName(const std::filesystem::path& prefabs,
                                         const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path relative = std::filesystem::relative(file, prefabs, ec);
  if (ec || relative.empty() || *relative.begin() == "..") relative = file.filename();
  relative.replace_extension();
  return relative.generic_string();
}
