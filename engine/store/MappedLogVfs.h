#pragma once
// The store's file layer: SQLite's own for every file, except that the write-ahead log is written
// through a shared mapping of it rather than a write call per frame. The bytes land in the same
// page cache either way, so a commit is in the OS when it returns (a kill of the game loses
// nothing) and a sync flushes them as before; the mapping saves the system call and the file
// system's write path, the larger part of a commit's cost on the store's thread.
//
// Only space reserved on the disk first is mapped, so a full disk makes the write that needs
// more fall back to a plain write, which fails as it always did, instead of faulting.
namespace engine {

class MappedLogVfs {
 public:
  // The name to open the store's database with, registered on the first call; null when it
  // could not be (the database then opens with SQLite's own layer).
  static const char* Name();
};

}  // namespace engine
