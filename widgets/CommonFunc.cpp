/*
 * Turns compact "key:value#key:value" texts into maps and lists, converts date-times to and from
 * millisecond stamps, and offers helpers for colour markup, delayed calls, object copies and text
 * widths. The pair and list parsers cut their input with Split and read numbers through
 * ReadInteger, and text they cannot read ends in a ParseError that quotes the whole input.
 * GetLevelConditionDesc chains several of these parts: ConvertString reads the conditions, GameL
 * supplies the wording and FillFormat inserts the coloured numbers. Delayed calls are the part
 * that keeps state: WaitToDo records each queued id in corList, and StopAllDelayedCalls cancels
 * what is still listed there.
 */
#include "widgets/CommonFunc.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <limits>
#include <optional>

#include "base/GameConst.h"
#include "engine/assets/LiveCopy.h"
#include "engine/assets/Templates.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/render/Fonts.h"
#include "engine/text/Utf8.h"
#include "engine/tween/Tween.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "localisation/GameL.h"

ENGINE_REGISTER(CommonFunc);

namespace {

using std::chrono::days;
using std::chrono::local_days;
using std::chrono::year_month_day;

// The pieces between separators, empty pieces included: "a##b" is "a", "", "b".
std::vector<std::string_view> Split(std::string_view text, char separator) {
  // The pieces are views into `text`, so its characters must outlive them. There is at least one
  // piece: empty text gives one empty piece, and "a#" gives "a" and "".
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// Drops brackets wherever they stand, paired or not, so "[a:1]#[b:2]" becomes "a:1#b:2".
std::string WithoutBrackets(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != '[' && c != ']') out += c;
  }
  return out;
}

// The range from '\t' to '\r' takes in tab, line feed, vertical tab, form feed and carriage
// return, whatever the locale.
bool IsBlank(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// A decimal integer with an optional sign and optional blanks around it; nothing when the text is
// not one or does not fit the type.
template <class Int>
std::optional<Int> ReadInteger(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  if (begin == end) return std::nullopt;
  bool negative = false;
  if (text[begin] == '+' || text[begin] == '-') {
    negative = text[begin] == '-';
    ++begin;
  }
  // A sign with no digits after it, such as "-", is not a number.
  if (begin == end) return std::nullopt;
  // Gathered as a negative number, which reaches one step further than a positive one.
  using Limits = std::numeric_limits<Int>;
  Int value = 0;
  for (size_t i = begin; i < end; ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    Int digit = c - '0';
    // Tests for overflow before the multiplication, since signed overflow is undefined. For int,
    // with value at -214748364, a digit 8 gives the limit -214748364 and passes, reaching
    // -2147483648; a digit 9 gives -214748363 and is refused.
    if (value < (Limits::min() + digit) / 10) return std::nullopt;
    value = value * 10 - digit;
  }
  if (!negative) {
    // The lowest value has no positive counterpart: "2147483648" as an int gets this far and is
    // refused here, while "-2147483648" is accepted.
    if (value == Limits::min()) return std::nullopt;
    value = -value;
  }
  return value;
}

// Does not return, which is why callers go on to use their optional without another check.
[[noreturn]] void Fail(std::string_view operation, std::string_view content, std::string what) {
  throw CommonFunc::ParseError(std::string(operation) + " of " + engine::Log::Quote(content) +
                               ": " + what);
}

// Counts from 1 for the reader of the message, while `index` counts from 0.
std::string PieceName(size_t index, std::string_view piece) {
  return "piece " + std::to_string(index + 1) + " " + engine::Log::Quote(piece);
}

// `value` is the part to be read and `piece` the whole "key:value" it came from; the error text
// shows both, so the bad entry can be found in a long record.
int ReadInt(std::string_view operation, std::string_view content, size_t index,
            std::string_view piece, std::string_view value) {
  std::optional<int> number = ReadInteger<int>(value);
  if (!number) {
    Fail(operation, content,
         PieceName(index, piece) + " has " + engine::Log::Quote(value) +
             ", which is not a 32-bit integer");
  }
  return *number;
}

// "key:value#key:value" into a map; pieces without ":" are skipped.
template <class Map, class ReadValue>
Map ReadPairs(std::string_view operation, std::string_view content, std::string_view text,
              ReadValue readValue) {
  Map map;
  std::vector<std::string_view> pieces = Split(text, '#');
  for (size_t i = 0; i < pieces.size(); ++i) {
    std::string_view piece = pieces[i];
    if (piece.find(':') == std::string_view::npos) continue;
    // The check above guarantees a ':' and so at least two parts. Parts after the second are
    // ignored: "a:1:2" is read as a = 1.
    std::vector<std::string_view> parts = Split(piece, ':');
    std::string key(parts[0]);
    // A repeated key is an error, not an overwrite, and is reported before its value is read.
    if (map.find(key) != map.end()) {
      Fail(operation, content, PieceName(i, piece) + " repeats the key " + engine::Log::Quote(key));
    }
    map.emplace(std::move(key), readValue(i, piece, parts[1]));
  }
  return map;
}

CommonFunc::IntMap ReadIntPairs(std::string_view operation, std::string_view content,
                                std::string_view text) {
  return ReadPairs<CommonFunc::IntMap>(
      operation, content, text, [&](size_t i, std::string_view piece, std::string_view value) {
        return ReadInt(operation, content, i, piece, value);
      });
}

std::string WithColour(std::string_view open, std::string_view body) {
  std::string text(open);
  text += body;
  text += GameConst::ColorEnd;
  return text;
}

// One tick is therefore 100 nanoseconds, which gives the seven decimals of a second in
// DateTimeText.
constexpr std::int64_t TicksPerMillisecond = 10000;

}  // namespace

// ---- Parsers ----

CommonFunc::IntMap CommonFunc::ConvertString(std::string_view content) {
  // The stripped copy is a temporary that lives until ReadIntPairs returns; the map owns its keys,
  // so nothing points into it afterwards. Errors quote the original text, brackets included.
  return ReadIntPairs("ConvertString", content, WithoutBrackets(content));
}

// Unlike ConvertString, leaves brackets in place, so they would become part of a key or make a
// number unreadable.
CommonFunc::IntMap CommonFunc::ConvertRecord(std::string_view recordStr) {
  if (recordStr.empty()) return {};
  return ReadIntPairs("ConvertRecord", recordStr, recordStr);
}

CommonFunc::TextMap CommonFunc::ConvertJinMaoHao(std::string_view content) {
  // Both separators must occur, so a lone "a:b" gives an empty map; "a:b#" gives the one pair, its
  // empty last piece being skipped.
  if (content.find('#') == std::string_view::npos || content.find(':') == std::string_view::npos) {
    return {};
  }
  return ReadPairs<TextMap>(
      "ConvertJinMaoHao", content, content,
      [](size_t, std::string_view, std::string_view value) { return std::string(value); });
}

// Empty text is an empty list, but an empty piece inside a text is an error: "1#2" gives 1 and 2,
// while "1##2" throws at piece 2.
std::vector<int> CommonFunc::GetSplitIntList(std::string_view content) {
  std::vector<int> list;
  if (content.empty()) return list;
  std::vector<std::string_view> pieces = Split(content, '#');
  for (size_t i = 0; i < pieces.size(); ++i) {
    std::optional<int> number = ReadInteger<int>(pieces[i]);
    if (!number) {
      Fail("GetSplitIntList", content, PieceName(i, pieces[i]) + " is not a 32-bit integer");
    }
    list.push_back(*number);
  }
  return list;
}

std::vector<std::string> CommonFunc::GetSplitStrList(std::string_view content) {
  std::vector<std::string> list;
  // Without this, Split would turn empty text into a list holding one empty string.
  if (content.empty()) return list;
  for (std::string_view piece : Split(content, '#')) list.emplace_back(piece);
  return list;
}

std::vector<std::string> CommonFunc::ConverMaoHaoList(std::string_view content) {
  // Kept in a named variable because the pieces are views into it and are read throughout the
  // loop. Empty text gives a list with one empty string here, unlike GetSplitStrList.
  std::string text = WithoutBrackets(content);
  std::vector<std::string> list;
  for (std::string_view piece : Split(text, ':')) list.emplace_back(piece);
  return list;
}

// ---- Colour markup ----

std::string CommonFunc::AnalysisColor(std::string_view content) {
  // Each brace is replaced on its own, without checking that they pair up, so unbalanced braces
  // give unbalanced colour tags.
  std::string text;
  for (char c : content) {
    if (c == '{') {
      text += GameConst::ColorChenFa;
    } else if (c == '}') {
      text += GameConst::ColorEnd;
    } else {
      text += c;
    }
  }
  return text;
}

std::string CommonFunc::SetJiangLiColor(int num) {
  return WithColour(GameConst::ColorJiangLi, "+" + std::to_string(num));
}

std::string CommonFunc::SetChenFaColor(int num) {
  return WithColour(GameConst::ColorChenFa, std::to_string(num));
}

// ---- Time stamps ----

CommonFunc::DateTime CommonFunc::MakeDateTime(int year, int month, int day, int hour, int minute,
                                              int second, int millisecond) {
  // Checked on the plain ints first, because the chrono calendar types hold only small ranges and
  // could turn a wild number into a plausible one.
  bool inRange = year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= 31 &&
                 hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 &&
                 second <= 59 && millisecond >= 0 && millisecond <= 999;
  // Out-of-range input is replaced by 1 just to build a date; the test below still rejects it.
  // date.ok() catches days the month lacks, such as 29 February 2023.
  year_month_day date{std::chrono::year(inRange ? year : 1),
                      std::chrono::month(inRange ? month : 1), std::chrono::day(inRange ? day : 1)};
  if (!inRange || !date.ok()) {
    throw std::out_of_range("MakeDateTime: " + std::to_string(year) + "-" + std::to_string(month) +
                            "-" + std::to_string(day) + " " + std::to_string(hour) + ":" +
                            std::to_string(minute) + ":" + std::to_string(second) + "." +
                            std::to_string(millisecond) + " is not a date and time");
  }
  return DateTime(local_days(date)) + std::chrono::hours(hour) + std::chrono::minutes(minute) +
         std::chrono::seconds(second) + std::chrono::milliseconds(millisecond);
}

std::string CommonFunc::DateTimeText(DateTime dateTime) {
  // Rounds down rather than towards zero, so the time of day stays positive for moments before
  // 1970 too.
  auto day = std::chrono::floor<days>(dateTime);
  year_month_day date{day};
  std::chrono::hh_mm_ss<Ticks> time{dateTime - day};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d.%07lld",
                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()),
                static_cast<long long>(time.subseconds().count()));
  return text;
}

std::string CommonFunc::GetTimeStamp(DateTime dateTime) {
  // Rounds to the nearest millisecond, a tie going to the even one: 15000 ticks and 25000 ticks
  // both give "2".
  std::int64_t ticks = (dateTime - _dtStart).count();
  // Whole milliseconds below, and what is left over (0 .. 9999 ticks).
  std::int64_t ms = ticks / TicksPerMillisecond;
  std::int64_t rest = ticks % TicksPerMillisecond;
  // Division truncates towards zero, so moments before _dtStart leave a negative remainder. Moving
  // one millisecond down makes it positive: -15000 ticks become -2 ms and 5000 ticks, a tie that
  // stays at the even -2.
  if (rest < 0) {
    ms -= 1;
    rest += TicksPerMillisecond;
  }
  const std::int64_t half = TicksPerMillisecond / 2;
  if (rest > half || (rest == half && ms % 2 != 0)) ms += 1;
  return std::to_string(ms);
}

namespace {
// _dtStart plus the milliseconds, when that is a date-time of the years 1 to 9999.
CommonFunc::DateTime AfterStart(std::int64_t milliseconds, std::string_view what) {
  const std::int64_t start = CommonFunc::_dtStart.time_since_epoch().count();
  const std::int64_t lowest = CommonFunc::MinDateTime.time_since_epoch().count();
  const std::int64_t highest = CommonFunc::MaxDateTime.time_since_epoch().count();
  // Compares in milliseconds, dividing the limits instead of multiplying the input, so the
  // multiplication in the return cannot overflow.
  if (milliseconds > (highest - start) / TicksPerMillisecond ||
      milliseconds < (lowest - start) / TicksPerMillisecond) {
    throw std::out_of_range("TimeStampToDateTime of " + std::string(what) +
                            ": the moment is outside the years 1 to 9999");
  }
  return CommonFunc::_dtStart + CommonFunc::Ticks(milliseconds * TicksPerMillisecond);
}
}  // namespace

CommonFunc::DateTime CommonFunc::TimeStampToDateTime(std::string_view timeStamp) {
  // Zero and negative stamps are taken literally here, so "0" is _dtStart itself, whereas the
  // integer overload maps them to MinDateTime.
  std::optional<std::int64_t> ms = ReadInteger<std::int64_t>(timeStamp);
  if (!ms) {
    throw ParseError("TimeStampToDateTime of " + engine::Log::Quote(timeStamp) +
                     ": it is not a 64-bit integer");
  }
  return AfterStart(*ms, engine::Log::Quote(timeStamp));
}

CommonFunc::DateTime CommonFunc::TimeStampToDateTime(std::int64_t timeStamp) {
  if (timeStamp <= 0) return MinDateTime;
  return AfterStart(timeStamp, std::to_string(timeStamp));
}

// ---- Arithmetic ----

int CommonFunc::CeilDivision(int a, int b) {
  if (b == 0) throw std::invalid_argument("CeilDivision of " + std::to_string(a) + " by 0");
  // In 64 bits, so that INT_MIN / -1 has room; truncation and remainder as in int arithmetic.
  std::int64_t q = std::int64_t{a} / b;
  // The quotient is truncated, so with a positive divisor only a positive remainder calls for a
  // step up: 7 / 2 is 3 remainder 1 and gives 4, while -7 / 2 is -3 remainder -1 and stays -3.
  std::int64_t r = std::int64_t{a} % b;
  if (r > 0) q += 1;
  // INT_MIN / -1 is 2147483648, one more than an int holds, and comes back as INT_MAX.
  return static_cast<int>(std::clamp<std::int64_t>(q, INT_MIN, INT_MAX));
}

// ---- Delayed calls ----

void CommonFunc::Awake() {
  // The component that woke last is the one `instance` refers to.
  instance = SelfAs<CommonFunc>();
}

void CommonFunc::WaitToDo(WaitToEvent waitDo, float time) {
  if (!waitDo) throw std::invalid_argument("CommonFunc::WaitToDo needs a callback, and got none");
  // The id is known only once the call is queued; the call finds it through this cell.
  auto id = std::make_shared<int>(0);
  *id = Invoke(
      [self = SelfAs<CommonFunc>(), id, waitDo = std::move(waitDo)] {
        // The id leaves the list before the callback runs, so a callback that calls
        // StopAllDelayedCalls does not cancel the call it is running in. The handle is tested
        // because the component may be gone by then; the callback itself does not depend on it.
        if (self) std::erase(self->corList, *id);
        waitDo();
      },
      time);
  corList.push_back(*id);
}

void CommonFunc::StopAllDelayedCalls() {
  // Covers the calls queued through WaitToDo; an Invoke made elsewhere is not in the list.
  for (int id : corList) CancelInvoke(id);
  corList = {};
}

// ---- Scene objects ----

engine::GameObject* CommonFunc::CreateSceneObject(const engine::Template& orgilOb,
                                                  engine::GameObject* parent, engine::Vector3 pos,
                                                  engine::Vector3 scale) {
  // Copies from a template; the overload further down copies a live object. Both return null when
  // no copy was made, and set position and scale relative to the parent, replacing those the copy
  // came with.
  engine::GameObject* copy = engine::Templates::Instantiate(orgilOb, parent, true);
  if (!copy) return nullptr;
  copy->transform()->localPosition = pos;
  copy->transform()->localScale = scale;
  return copy;
}

engine::GameObject* CommonFunc::CreateNewOb(const engine::Template& orgilOb,
                                            engine::GameObject* parent) {
  return CreateSceneObject(orgilOb, parent, {0, 0, 0}, {1, 1, 1});
}

engine::GameObject* CommonFunc::CreateSceneObject(const engine::GameObject& orgilOb,
                                                  engine::GameObject* parent, engine::Vector3 pos,
                                                  engine::Vector3 scale) {
  engine::GameObject* copy = engine::LiveCopy::Instantiate(orgilOb, parent, true);
  if (!copy) return nullptr;
  copy->transform()->localPosition = pos;
  copy->transform()->localScale = scale;
  return copy;
}

engine::GameObject* CommonFunc::CreateNewOb(const engine::GameObject& orgilOb,
                                            engine::GameObject* parent) {
  return CreateSceneObject(orgilOb, parent, {0, 0, 0}, {1, 1, 1});
}

// ---- Images and texts ----

void CommonFunc::ImgFlicker(engine::Image* img, engine::Color from, engine::Color to, float dur,
                            int times) {
  // Fades to `to`, then calls itself with the colours swapped, `times` more times. With times = 2
  // the targets are `to`, `from`, `to`: three fades in all. `from` serves only as the target of
  // the second fade, not as a starting colour.
  engine::Handle<engine::Graphic> target(img);
  engine::Tween::Color(target, to, dur).OnComplete([target, from, to, dur, times] {
    // The image may have been destroyed during the fade. The cast back is valid because the handle
    // was made from an Image.
    if (times > 0 && target)
      ImgFlicker(static_cast<engine::Image*>(target.get()), to, from, dur, times - 1);
  });
}

namespace {
// The text's preferred size, when its object fits itself to it on that axis.
std::optional<engine::Vector2> FittedSize(engine::Text* txt, bool horizontal) {
  // `measure` is a hook that may be unset; then, as with a null text or one without a fitter,
  // there is no size and the callers leave the object's size alone.
  if (!txt || !engine::ContentSizeFitter::measure) return std::nullopt;
  const auto* fitter = txt->GetComponent<engine::ContentSizeFitter>();
  if (!fitter || !txt->transform()) return std::nullopt;
  auto fit = horizontal ? fitter->horizontalFit : fitter->verticalFit;
  if (fit != engine::ContentSizeFitter::FitMode::PreferredSize) return std::nullopt;
  return engine::ContentSizeFitter::measure(*txt);
}

// Arial as a dynamic font of the system reports it.
constexpr std::string_view kMeasureFont = "Arial";
}  // namespace

void CommonFunc::RefreshTxt(engine::Text* txt) {
  if (auto size = FittedSize(txt, true)) txt->transform()->sizeDelta.x = size->x;
}

void CommonFunc::RefreshTxtV(engine::Text* txt) {
  if (auto size = FittedSize(txt, false)) txt->transform()->sizeDelta.y = size->y;
}

int CommonFunc::GetFontlen(std::string_view str, int fontSize) {
  return engine::Fonts::MeasureText(kMeasureFont, str, fontSize);
}

std::string CommonFunc::GetLimitFontlen(std::string_view str, int fontSize, int maxSize, int& len) {
  // `len` ends as the width of the whole string, not of the part returned. With advances of 10 and
  // maxSize 30, "abcd" returns "ab" and len 40: the third character brings the total to 30, which
  // is no longer below the limit.
  len = 0;
  std::string shown;
  // Goes by code point, so a multi-byte character is kept or dropped whole.
  for (char32_t c : engine::Utf8::Decode(str)) {
    len += engine::Fonts::CharacterAdvance(kMeasureFont, c, fontSize);
    if (len < maxSize) engine::Utf8::Append(shown, c);
  }
  return shown;
}

// ---- Formats ----

std::string CommonFunc::FillFormat(std::string_view format,
                                   std::initializer_list<std::string_view> values) {
  std::string text;
  for (size_t i = 0; i < format.size(); ++i) {
    // Recognises "{0}" to "{9}" only. A longer number, an unclosed brace or an index with no value
    // is copied as it stands: with two values, "{2}" stays "{2}".
    if (format[i] == '{' && i + 2 < format.size() && format[i + 2] == '}' && format[i + 1] >= '0' &&
        format[i + 1] <= '9') {
      size_t n = static_cast<size_t>(format[i + 1] - '0');
      if (n < values.size()) {
        text += values.begin()[n];
        // Together with the loop's own step this passes the three characters of the placeholder.
        // Inserted values are not scanned again, so braces inside them stay.
        i += 2;
        continue;
      }
    }
    text += format[i];
  }
  return text;
}

// ---- Level conditions ----

namespace {
// The string key that describes a condition, or none for a condition with no description.
std::optional<std::string_view> ConditionKey(std::string_view condition) {
  if (condition == "Gem") return "L00170";
  if (condition == "Power") return "L00171";
  if (condition == "Gold") return "L00172";
  if (condition == "EvilVal") return "L00173";
  return std::nullopt;
}
}  // namespace

std::string CommonFunc::GetLevelConditionDesc(std::string_view condition) {
  std::string desc;
  for (const auto& [key, value] : ConvertString(condition)) {
    // Added only once there is text, so the description does not open with a separator.
    if (!desc.empty()) desc += GameL::Key("L00169", "").value_or("");
    std::optional<std::string_view> textKey = ConditionKey(key);
    if (!textKey) continue;
    std::optional<std::string> format = GameL::Key(*textKey, "");
    if (!format) continue;
    // In the localised format {0} opens the colour, {1} is the amount and {2} closes the colour;
    // for "Gem:5", {1} becomes "5". Translations may place them in any order.
    desc +=
        FillFormat(*format, {GameConst::ColorChenFa, std::to_string(value), GameConst::ColorEnd});
  }
  return desc;
}
