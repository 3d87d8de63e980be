#include "engine/store/MappedLogVfs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {

namespace {

// The log grows by this much at a time: reserved, then mapped whole.
constexpr sqlite3_int64 kChunk = 256 * 1024;
// The first write into a page of the mapping faults (the file system readies the page), which
// on a cold frame costs as much as the write call it replaces. The pages ahead of the log's end
// are readied this many bytes at a time instead: one fault's start-up for sixteen pages.
constexpr sqlite3_int64 kReadyStep = 64 * 1024;
constexpr sqlite3_int64 kPage = 4096;

sqlite3_vfs* base = nullptr;
sqlite3_vfs layer;

// One open file: SQLite's own file follows this header in the same block.
struct File {
  sqlite3_file file;
  int fd;     // the log's own descriptor for mapping it; -1 for every other file
  char* map;  // [0, mapped) of the log, reserved on the disk
  sqlite3_int64 mapped;
  sqlite3_int64 ready;  // [0, ready) of the mapping readied for writing

  sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
// SQLite hands out the block aligned to 8 bytes; its own file must start on such a boundary too.
static_assert(alignof(File) <= 8 && sizeof(File) % 8 == 0, "SQLite's file follows aligned");

File* Of(sqlite3_file* file) {
  return reinterpret_cast<File*>(file);
}

const sqlite3_io_methods* RealMethods(sqlite3_file* file) {
  return Of(file)->Real()->pMethods;
}

void Unmap(File* f) {
  if (f->map) munmap(f->map, static_cast<size_t>(f->mapped));
  f->map = nullptr;
  f->mapped = 0;
  f->ready = 0;
}

// Readies the mapping's pages for writing up to the step that holds `end`. Without the kernel's
// help (older than Linux 5.14) the pages fault one by one as they are written.
void Ready(File* f, sqlite3_int64 end) {
  static bool supported = true;
  const sqlite3_int64 from = f->ready / kPage * kPage;
  const sqlite3_int64 to = std::min(f->mapped, (end + kReadyStep - 1) / kReadyStep * kReadyStep);
  f->ready = to;
  if (!supported || to <= from) return;
  if (madvise(f->map + from, static_cast<size_t>(to - from), MADV_POPULATE_WRITE) != 0 &&
      errno == EINVAL) {
    supported = false;
  }
}

// Reserves and maps the log up to at least `end`; leaves the mapping as it was when it cannot.
void Grow(File* f, sqlite3_int64 end) {
  const sqlite3_int64 size = (end + kChunk - 1) / kChunk * kChunk;
  if (fallocate(f->fd, 0, 0, size) != 0) return;
  void* map =
      mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED, f->fd, 0);
  if (map == MAP_FAILED) return;
  const sqlite3_int64 ready = f->ready;
  Unmap(f);
  f->map = static_cast<char*>(map);
  f->mapped = size;
  f->ready = ready;  // the same file pages, readied through the old mapping
}

int Close(sqlite3_file* file) {
  File* f = Of(file);
  Unmap(f);
  if (f->fd >= 0) close(f->fd);
  f->fd = -1;
  return RealMethods(file)->xClose(f->Real());
}

int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  // The mapping and the file's reads share the page cache: what was copied in reads back.
  return RealMethods(file)->xRead(Of(file)->Real(), buffer, amount, offset);
}

int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  File* f = Of(file);
  if (f->fd >= 0 && amount > 0) {
    const sqlite3_int64 end = offset + amount;
    if (end > f->mapped) Grow(f, end);
    if (end <= f->mapped) {
      // The log starts over from its beginning once its frames are in the database: its pages
      // have been written out since, and need readying again.
      if (offset == 0) f->ready = 0;
      if (end > f->ready) Ready(f, end);
      std::memcpy(f->map + offset, buffer, static_cast<size_t>(amount));
      return SQLITE_OK;
    }
  }
  return RealMethods(file)->xWrite(f->Real(), buffer, amount, offset);
}

int Truncate(sqlite3_file* file, sqlite3_int64 size) {
  File* f = Of(file);
  if (size < f->mapped) Unmap(f);  // no mapping may reach past the end of the file
  return RealMethods(file)->xTruncate(f->Real(), size);
}

int Sync(sqlite3_file* file, int flags) {
  // Flushes the pages written through the mapping too: they are the file's dirty pages.
  return RealMethods(file)->xSync(Of(file)->Real(), flags);
}

int FileSize(sqlite3_file* file, sqlite3_int64* size) {
  // The log may be longer than what was written into it; SQLite reads a log's frames only as
  // far as they are valid.
  return RealMethods(file)->xFileSize(Of(file)->Real(), size);
}

int Lock(sqlite3_file* file, int level) {
  return RealMethods(file)->xLock(Of(file)->Real(), level);
}

int Unlock(sqlite3_file* file, int level) {
  return RealMethods(file)->xUnlock(Of(file)->Real(), level);
}

int CheckReservedLock(sqlite3_file* file, int* out) {
  return RealMethods(file)->xCheckReservedLock(Of(file)->Real(), out);
}

int FileControl(sqlite3_file* file, int op, void* arg) {
  return RealMethods(file)->xFileControl(Of(file)->Real(), op, arg);
}

int SectorSize(sqlite3_file* file) {
  return RealMethods(file)->xSectorSize(Of(file)->Real());
}

int DeviceCharacteristics(sqlite3_file* file) {
  return RealMethods(file)->xDeviceCharacteristics(Of(file)->Real());
}

int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
  const sqlite3_io_methods* m = RealMethods(file);
  return m->iVersion >= 2 && m->xShmMap ? m->xShmMap(Of(file)->Real(), region, size, extend, out)
                                        : SQLITE_IOERR_SHMMAP;
}

int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
  const sqlite3_io_methods* m = RealMethods(file);
  return m->iVersion >= 2 && m->xShmLock ? m->xShmLock(Of(file)->Real(), offset, n, flags)
                                         : SQLITE_IOERR_SHMLOCK;
}

void ShmBarrier(sqlite3_file* file) {
  const sqlite3_io_methods* m = RealMethods(file);
  if (m->iVersion >= 2 && m->xShmBarrier) m->xShmBarrier(Of(file)->Real());
}

int ShmUnmap(sqlite3_file* file, int deleteFlag) {
  const sqlite3_io_methods* m = RealMethods(file);
  return m->iVersion >= 2 && m->xShmUnmap ? m->xShmUnmap(Of(file)->Real(), deleteFlag) : SQLITE_OK;
}

int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
  const sqlite3_io_methods* m = RealMethods(file);
  if (m->iVersion >= 3 && m->xFetch) return m->xFetch(Of(file)->Real(), offset, amount, out);
  *out = nullptr;
  return SQLITE_OK;
}

int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
  const sqlite3_io_methods* m = RealMethods(file);
  return m->iVersion >= 3 && m->xUnfetch ? m->xUnfetch(Of(file)->Real(), offset, page) : SQLITE_OK;
}

const sqlite3_io_methods kMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  File* f = Of(file);
  f->fd = -1;
  f->map = nullptr;
  f->mapped = 0;
  f->ready = 0;
  file->pMethods = nullptr;  // SQLite closes only a file that opened
  int rc = base->xOpen(base, name, f->Real(), flags, outFlags);
  if (rc != SQLITE_OK) return rc;
  file->pMethods = &kMethods;
  if ((flags & SQLITE_OPEN_WAL) && (flags & SQLITE_OPEN_READWRITE) && name) {
    f->fd = open(name, O_RDWR | O_CLOEXEC);
  }
  return SQLITE_OK;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  return base->xDelete(base, name, syncDir);
}

int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
  return base->xAccess(base, name, flags, out);
}

int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return base->xFullPathname(base, name, size, out);
}

}  // namespace

const char* MappedLogVfs::Name() {
  static const char* name = []() -> const char* {
    base = sqlite3_vfs_find(nullptr);
    if (!base) return nullptr;
    layer = *base;
    layer.szOsFile = static_cast<int>(sizeof(File)) + base->szOsFile;
    layer.pNext = nullptr;
    layer.zName = "tankmerge-mapped-log";
    layer.xOpen = Open;
    layer.xDelete = Delete;
    layer.xAccess = Access;
    layer.xFullPathname = FullPathname;
    return sqlite3_vfs_register(&layer, 0) == SQLITE_OK ? layer.zName : nullptr;
  }();
  return name;
}

}  // namespace engine
