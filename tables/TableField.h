#pragma once

// One field of a table record: its name (the spreadsheet heading and the asset key) and where it
// lives in the record. Records list their fields in column order.
template <class Record, class T>
struct TableField {
  constexpr TableField(const char* name, T Record::*member) : name(name), member(member) {}
  const char* name;
  T Record::*member;
};
