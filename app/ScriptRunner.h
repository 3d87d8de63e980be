#pragma once
// Scripted play: one command a line, '#' starts a comment.
//   wait S | frames N | tap PATH | down PATH | up | drag FROM TO | key escape|backspace|m S
//   clock +S | clock -S | clock "YYYY-MM-DD HH:MM:SS" | restart | set KEY 42 | set KEY "text"
//   dump tree [PATH] | dump store | dump events | shot FILE.png
//   play (the rest of the run in the window, by hand, until the game quits)
// Each dump prints one JSON line on the output. A bad line stops the script with its number.
#include <iosfwd>
#include <string>
#include <vector>

#include "app/ScriptHost.h"

class ScriptRunner {
 public:
  ScriptRunner(ScriptHost& host, std::ostream& out) : host_(host), out_(out) {}

  // Runs the script; 0 when it ran to its end (or the game quit), 2 on a bad line, with the
  // message in error() ("script:12: ...").
  int Run(std::istream& script, const std::string& sourceName);
  const std::string& error() const { return error_; }

  // Splits a line into words; double quotes group, backslash escapes inside quotes.
  static bool Tokenize(const std::string& line, std::vector<std::string>& words,
                       std::string& error);

 private:
  bool Execute(const std::vector<std::string>& words, std::string& error);
  bool Frames(long count);
  engine::GameObject* FindTarget(const std::string& path, std::string& error) const;

  ScriptHost& host_;
  std::ostream& out_;
  std::string error_;
  engine::Vector2 pointer_;
  bool pointerDown_ = false;
};
