#pragma once
// Small services that windows and records share: the store wrappers every record goes through,
// deep copies, the parsers of the game's compact list texts, colour markup, time stamps and
// ceiling division.
#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class CommonFunc {
 public:
  // ---- Store wrappers: the records reach the key-value store only through these. ----

  // The stored integer; 0 when the key was never written.
  static int GetStoreInt(std::string_view key);
  // The stored text; empty when the key was never written.
  static std::string GetStoreStr(std::string_view key);
  static void PutStoreInt(std::string_view key, int value);
  static void PutStoreStr(std::string_view key, std::string_view value);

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

  // ---- The scene side. ----
  // The behaviour on the main scene joins here: its instance, the delayed calls (WaitToDo,
  // StopAllDelayedCalls), scene-object copies (CreateSceneObject, CreateNewOb), ImgFlicker,
  // text measuring (RefreshTxt, RefreshTxtV, GetFontlen, GetLimitFontlen) and
  // GetLevelConditionDesc.
};
