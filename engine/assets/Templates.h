#pragma once
// Templates (prefabs): JSON object trees under Assets/Resources/Prefabs/. A node:
//
//   { "name": "BtnBack", "active": true,
//     "position": [0, -800, 0], "rotation": 0, "scale": [1, 1], "size": [200, 90],
//     "pivot": [0.5, 0.5],
//     "components": [ { "type": "Image", "sprite": "Textures/Common/BtnBack" },
//                     { "type": "Button", "onClick": "FightUI.OnBtnBack" } ],
//     "children": [ ... ] }
//
// A node may instead stand for another template: { "prefab": "Prefabs/Tank/Tank1", "name": ...,
// "position": ... } places a copy of it, with the placement and name given here.
// An instance keeps the root's name from the file; a root without one is named after the file.
// Fields that refer to objects are paths from the instance's root ("Content/Item1"; "" is the
// root). Bad entries (unknown component or field, wrong value, missing reference) are reported
// with the file and the object's path, and the rest of the template still loads; malformed JSON
// fails the load with the line and column.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"

namespace engine {

class Template {
 public:
  std::string assetPath;  // "Prefabs/Common/PromptUI"
  nlohmann::json root;
};

class Templates {
 public:
  // Loads and caches the template at an asset path ("Prefabs/X"); none, with a log line, when it
  // is missing or malformed.
  static std::shared_ptr<const Template> Load(std::string_view assetPath);
  // Parses template text; sourceName names it in error lines.
  static std::shared_ptr<const Template> Parse(std::string_view text, std::string sourceName);
  // A new copy, put into the scene under parent (nullptr: a root) and woken up when active.
  static GameObject* Instantiate(std::string_view assetPath, GameObject* parent,
                                 bool worldPositionStays = false);
  static GameObject* Instantiate(const Template& t, GameObject* parent,
                                 bool worldPositionStays = false);
  // A copy outside the scene, references resolved and handlers bound.
  static std::unique_ptr<GameObject> Build(const Template& t);
  static void ClearCache();
};

}  // namespace engine
