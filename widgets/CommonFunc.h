#pragma once
// Small services that windows and records share: the store wrappers every record goes through,
// deep copies, the parsers of the game's compact list texts, colour markup, time stamps and
// ceiling division; and, as the behaviour on the main scene, delayed calls that outlive the
// window asking for them, scene-object copies, a colour flicker and text measuring.
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/StoreWrappers.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Image;
class Template;
class Text;
}  // namespace engine

// The store wrappers (GetStoreInt, GetStoreStr, PutStoreInt, PutStoreStr) come from StoreWrappers:
// the records reach the key-value store only through them.
class CommonFunc : public engine::Behaviour, public StoreWrappers {
 public:
  // ---- Copies. ----

  // An independent copy of a record or a list of records. The game's records are plain values
  // (numbers, texts, nested records and lists), so a copy shares nothing with its source.
  template <class T>
  static T Clone(const T& realObject) {
    return realObject;
  }

  // ---- Parsers of the compact list texts ("[Gold:10#Power:5]", "1#2#3", "1:2:3"). ----

  // A piece of bad text: a value that is not an integer, or a key that occurs twice. The message
  // names the operation, the whole text and the piece.
  class ParseError : public std::invalid_argument {
   public:
    using std::invalid_argument::invalid_argument;
  };

  // Maps keep their keys in the order of the pieces they came from.
  using IntMap = nlohmann::ordered_map<std::string, int>;
  using TextMap = nlohmann::ordered_map<std::string, std::string>;

  // Drops every "[" and "]", then reads "key:value#key:value" with integer values. Pieces
  // without ":" are skipped; parts after the second are ignored.
  static IntMap ConvertString(std::string_view content);
  // As ConvertString, without dropping brackets; the empty text gives an empty map.
  static IntMap ConvertRecord(std::string_view recordStr);
  // "key:value#key:value" with text values. Empty unless the text holds both "#" and ":", so a
  // single pair without "#" gives an empty map.
  static TextMap ConvertJinMaoHao(std::string_view content);
  // "1#2#3" as integers; a text without "#" is one integer; the empty text gives no element.
  static std::vector<int> GetSplitIntList(std::string_view content);
  // "x#y#z" as texts, empty pieces included; a text without "#" is the one element; the empty
  // text gives no element.
  static std::vector<std::string> GetSplitStrList(std::string_view content);
  // Drops every "[" and "]", then splits on ":" (the empty text gives one empty piece).
  static std::vector<std::string> ConverMaoHaoList(std::string_view content);

  // A format with "{0}" … "{9}" filled in from values; a number without a value stays as it is.
  static std::string FillFormat(std::string_view format,
                                std::initializer_list<std::string_view> values);

  // ---- Colour markup. ----

  // Every "{" becomes the penalty colour tag and every "}" its closing tag.
  static std::string AnalysisColor(std::string_view content);
  // "+5" in the reward colour.
  static std::string SetJiangLiColor(int num);
  // "-5" in the penalty colour.
  static std::string SetChenFaColor(int num);

  // ---- Time stamps: milliseconds from 1970-01-01 08:00:00 on the wall clock. ----

  // 100-nanosecond steps.
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
  // A wall-clock date and time with no time zone attached, from year 1 to year 9999.
  using DateTime = std::chrono::local_time<Ticks>;
  // The epoch of the time stamps (the Unix epoch for clocks set to UTC+8).
  static constexpr DateTime _dtStart =
      DateTime(std::chrono::local_days(std::chrono::year(1970) / 1 / 1)) + std::chrono::hours(8);
  // Year 1, January 1, 00:00:00, and the last step of the year 9999.
  static constexpr DateTime MinDateTime =
      DateTime(std::chrono::local_days(std::chrono::year(1) / 1 / 1));
  static constexpr DateTime MaxDateTime =
      DateTime(std::chrono::local_days(std::chrono::year(10000) / 1 / 1)) - Ticks(1);

  // Throws std::out_of_range for a date or time that does not exist.
  static DateTime MakeDateTime(int year, int month, int day, int hour = 0, int minute = 0,
                               int second = 0, int millisecond = 0);
  // "yyyy-MM-dd HH:mm:ss.fffffff"
  static std::string DateTimeText(DateTime dateTime);

  // Milliseconds from _dtStart to dateTime, rounded to the nearest (halves to the even one).
  static std::string GetTimeStamp(DateTime dateTime);
  // _dtStart plus the milliseconds in the text; zero and negative values too. Throws ParseError
  // for a text that is not a 64-bit integer and std::out_of_range for a moment outside the
  // years 1 to 9999.
  static DateTime TimeStampToDateTime(std::string_view timeStamp);
  // The smallest date-time for 0 or less, else _dtStart plus the milliseconds. Throws
  // std::out_of_range for a moment after the year 9999.
  static DateTime TimeStampToDateTime(std::int64_t timeStamp);

  // ---- Arithmetic. ----

  // The ceiling of a / b for a positive b: (7, 2) is 4, (-7, 2) is -3. Throws
  // std::invalid_argument for b = 0; a quotient beyond the int range stops at its edge.
  static int CeilDivision(int a, int b);

  // ---- The scene side: the behaviour on the main scene. ----

  // Set when the behaviour is created; it lives for the whole run.
  static inline engine::Handle<CommonFunc> instance;

  using WaitToEvent = std::function<void()>;
  // The delayed calls still waiting, started since the last StopAllDelayedCalls.
  std::vector<int> corList;

  void Awake() override;

  // Calls waitDo once, on the first frame at which time seconds of game time have passed, and
  // never in the asking frame (0 or less: the next frame). The call belongs to this behaviour,
  // not to the asker, so it runs even after the asking window has closed: capture a handle and
  // check it. Throws std::invalid_argument for an empty waitDo.
  void WaitToDo(WaitToEvent waitDo, float time);
  // Drops every delayed call still waiting; none of them runs.
  void StopAllDelayedCalls();

  // ---- Scene objects. ----

  // A copy of a template under parent (nullptr: a root), active as the template's root is,
  // attached keeping its world placement, then placed at the local position pos with the local
  // scale scale.
  static engine::GameObject* CreateSceneObject(const engine::Template& orgilOb,
                                               engine::GameObject* parent, engine::Vector3 pos,
                                               engine::Vector3 scale);
  // CreateSceneObject at the parent's origin with scale 1.
  static engine::GameObject* CreateNewOb(const engine::Template& orgilOb,
                                         engine::GameObject* parent);
  // The same for a live object (a bullet kept inside its tank): the copy is the object as it
  // stands now, runtime changes included, and is active as the original is.
  static engine::GameObject* CreateSceneObject(const engine::GameObject& orgilOb,
                                               engine::GameObject* parent, engine::Vector3 pos,
                                               engine::Vector3 scale);
  static engine::GameObject* CreateNewOb(const engine::GameObject& orgilOb,
                                         engine::GameObject* parent);

  // ---- Images and texts. ----

  // Tweens the image's colour from what it is now to `to` over dur seconds, then back to from,
  // and so on: times + 1 tweens in all, ending on `to` for an even times and on from for an odd.
  static void ImgFlicker(engine::Image* img, engine::Color from, engine::Color to, float dur,
                         int times);
  // Sizes the text's object to its content now, if its ContentSizeFitter fits that axis:
  // RefreshTxt the width, RefreshTxtV the height.
  static void RefreshTxt(engine::Text* txt);
  static void RefreshTxtV(engine::Text* txt);

  // The width in pixels of str (UTF-8) in "Arial" at fontSize: the sum of the characters'
  // advances. Chinese characters, which Arial lacks, are measured in the game's CJK font.
  static int GetFontlen(std::string_view str, int fontSize);
  // The longest beginning of str narrower than maxSize; len gets the width of all of str.
  static std::string GetLimitFontlen(std::string_view str, int fontSize, int maxSize, int& len);

  // A level's conditions ("[Gold:10#Power:5]") as text in the current language: each of "Gem",
  // "Power", "Gold", "EvilVal" with its number in the penalty colour, joined by "和" (L00169).
  // Throws ParseError for a condition text that does not parse.
  static std::string GetLevelConditionDesc(std::string_view condition);
};
