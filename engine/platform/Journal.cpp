#include "engine/platform/Journal.h"

namespace engine {

namespace {
struct JournalState {
  std::vector<nlohmann::json> entries;
  std::size_t dropped = 0;  // the oldest entries forgotten since the last Take
};

JournalState& State() {
  static JournalState state;
  return state;
}

// A long run nobody dumps keeps only its latest entries; the oldest go in one batch, so that an
// entry costs the same however long the run.
void Keep(nlohmann::json entry) {
  JournalState& state = State();
  if (state.entries.size() >= 2 * Journal::MaxEntries) {
    const std::size_t excess = state.entries.size() - Journal::MaxEntries + 1;
    state.entries.erase(state.entries.begin(),
                        state.entries.begin() + static_cast<std::ptrdiff_t>(excess));
    state.dropped += excess;
  }
  state.entries.push_back(std::move(entry));
}
}  // namespace

void Journal::Add(nlohmann::json entry) {
  Keep(std::move(entry));
}

void Journal::Add(std::string_view kind, nlohmann::json fields) {
  if (!fields.is_object()) fields = nlohmann::json::object();
  fields["kind"] = std::string(kind);
  Keep(std::move(fields));
}

const std::vector<nlohmann::json>& Journal::Entries() {
  return State().entries;
}

nlohmann::json Journal::Take() {
  JournalState& state = State();
  nlohmann::json out = nlohmann::json::array();
  if (state.dropped > 0) out.push_back({{"kind", "dropped"}, {"count", state.dropped}});
  for (auto& e : state.entries) out.push_back(std::move(e));
  state.entries.clear();
  state.dropped = 0;
  return out;
}

void Journal::Clear() {
  State().entries.clear();
  State().dropped = 0;
}

}  // namespace engine
