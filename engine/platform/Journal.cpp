#include "engine/platform/Journal.h"

namespace engine {

namespace {
std::vector<nlohmann::json>& Store() {
  static std::vector<nlohmann::json> entries;
  return entries;
}
}  // namespace

void Journal::Add(nlohmann::json entry) {
  Store().push_back(std::move(entry));
}

void Journal::Add(std::string_view kind, nlohmann::json fields) {
  if (!fields.is_object()) fields = nlohmann::json::object();
  fields["kind"] = std::string(kind);
  Store().push_back(std::move(fields));
}

const std::vector<nlohmann::json>& Journal::Entries() {
  return Store();
}

nlohmann::json Journal::Take() {
  nlohmann::json out = nlohmann::json::array();
  for (auto& e : Store()) out.push_back(std::move(e));
  Store().clear();
  return out;
}

void Journal::Clear() {
  Store().clear();
}

}  // namespace engine
