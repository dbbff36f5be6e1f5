// File services the queue code uses, behind an interface so that tests can
// inject faults (a file that exists but cannot be read, a rename that fails).
// The interface and the forwarding base are the same on every system
// (file_services.cpp); the real file system is the system's
// (file_services_*.cpp).
//
// Threads: the real file system's FileExists, PathExists and OpenForReading
// may be called from several threads at once (the readers of a scan while
// the window's thread looks files up); a reader it gives is used by one
// thread at a time. DeleteOneFile, RenameNoReplace, SameFolder and List are
// made from one thread at a time, and so are MakeFolders and
// RemoveEmptyFolder. A test double says what it allows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/block_reader.h"
#include "platform/line_reader.h"
#include "platform/listing.h"
#include "platform/read_scratch.h"

namespace sorvane::platform {

// How much OpenForReading makes sure of before it answers.
enum class ReadCheck {
  // The caller needs the length and the plain-file test: a folder is kAbsent,
  // anything that is no regular file (a FIFO, a device) is kUnreadable,
  // `size` is filled.
  kSizeAndKind,
  // The caller only reads the lines, and the real file system saves a system
  // call per file: nothing is checked beyond the open. A folder or anything
  // else that is no regular file may come back kOpen with a reader that
  // fails (kError) on its first read, or ends or fails within its first few
  // kilobytes; it never reads on forever. `size` stays 0.
  kLinesOnly,
};

// What OpenForReading found at a path.
struct OpenedFile {
  enum class State {
    kAbsent,      // FileExists would say false: missing, hidden or a folder
    kUnreadable,  // it exists but could not be opened for reading
    kOpen,        // `reader` is open on it
  };
  State state = State::kAbsent;
  std::uint64_t size = 0;              // with kSizeAndKind, kOpen or kUnreadable:
                                       // its length as the file system gives it
  std::int64_t lastWrite = 0;          // with kSizeAndKind, kOpen or kUnreadable:
                                       // its last write, seconds since
                                       // 1970-01-01 UTC, when lastWriteKnown
  bool lastWriteKnown = false;         // lastWrite holds the file system's answer,
                                       // within the years 1601 to 9999
  int error = 0;                       // kUnreadable: the system's error code
                                       // (errno / GetLastError), 0 if none
                                       // (no plain file: a FIFO, a device)
  std::unique_ptr<LineReader> reader;  // set only when kOpen
};

// What OpenForBlockReading found at a path: as OpenedFile with
// ReadCheck::kSizeAndKind, with a BlockReader and the file's identity.
struct OpenedBlockFile {
  OpenedFile::State state = OpenedFile::State::kAbsent;
  std::uint64_t size = 0;       // kOpen or kUnreadable, as OpenedFile
  std::int64_t lastWrite = 0;   // as OpenedFile
  bool lastWriteKnown = false;  // as OpenedFile
  FileIdentity identity;        // kOpen: the open file's, when the system tells
  int error = 0;                // kUnreadable: as OpenedFile
  std::unique_ptr<BlockReader> reader;  // set only when kOpen
};

// What is at a path, whatever its name says.
struct PathFacts {
  bool folder = false;
  std::uint64_t size = 0;        // 0 for a folder
  std::int64_t lastWrite = 0;    // seconds since 1970-01-01 UTC, when
                                 // lastWriteKnown; a folder's too
  bool lastWriteKnown = false;   // lastWrite holds the file system's answer,
                                 // within the years 1601 to 9999
};

// Every path argument is in Windows form; implementations map it with
// NativePath. None of these calls throws.
class FileServices {
 public:
  virtual ~FileServices() = default;

  // True when something that is not a folder exists at `path` and its name
  // does not start with "." (the stand-in for hidden and system files).
  virtual bool FileExists(const std::string& path) = 0;

  // True when anything (file or folder) exists at `path`.
  virtual bool PathExists(const std::string& path) = 0;

  // The one way to read a file: looks it up and opens it in one go. kAbsent
  // where FileExists is false (see ReadCheck for a folder under kLinesOnly),
  // kUnreadable where something exists but cannot be opened, else kOpen
  // with the reader. With a `scratch` (may be null) the look-up and the
  // reader use its room; the reader must then be destroyed before it.
  virtual OpenedFile OpenForReading(const std::string& path, ReadCheck check,
                                    ReadScratch* scratch) = 0;
  OpenedFile OpenForReading(const std::string& path, ReadCheck check) {
    return OpenForReading(path, check, nullptr);
  }

  // OpenForReading with ReadCheck::kSizeAndKind, for reads at any offset:
  // a folder is kAbsent, anything but a regular file kUnreadable. The base
  // answers kUnreadable: a double that reads only lines.
  virtual OpenedBlockFile OpenForBlockReading(const std::string& path);

  // What is at `path`, links followed, letter case matched as for an open,
  // hidden or not: false when nothing is there. For a reader that needs to
  // know why OpenForReading found no file.
  virtual bool StatPath(const std::string& path, PathFacts& facts) = 0;

  // Removes exactly the one named file. Never a folder, never a pattern.
  // False when nothing was removed; `error` (may be null) then takes the
  // system's error code (errno / GetLastError; EISDIR for a folder on
  // POSIX), 0 when there is none to give. Untouched on success.
  virtual bool DeleteOneFile(const std::string& path, int* error) = 0;
  bool DeleteOneFile(const std::string& path) { return DeleteOneFile(path, nullptr); }

  // Moves `from` to `to` (another folder of the same volume) without ever
  // replacing a file, and without ever removing any file but the one moved.
  // When `to` is already another name of the very file at `from` (a move by
  // link that stopped between the link and the removal of the old name),
  // the move is finished: the name `from` goes, only while it still names
  // that file, and the answer is true.
  // The name of `to` is taken as written where a file of `from` and the
  // folder of `to` are there as written (else both are looked up in other
  // letters first); it counts as taken when a file other than the one moved
  // has it in capitals, the server's letter case. Finding it taken in other
  // letters is the caller's part on a system that tells case apart.
  // False when the file did not move; it then stays where it was, and
  // `error` (may be null) takes the system's error code (EEXIST /
  // ERROR_ALREADY_EXISTS for a name that is taken), 0 when there is none to
  // give. Untouched on success.
  virtual bool RenameNoReplace(const std::string& from, const std::string& to, int* error) = 0;
  bool RenameNoReplace(const std::string& from, const std::string& to) {
    return RenameNoReplace(from, to, nullptr);
  }

  // When the file at `path` also has a name in `folder` (a move by link
  // that stopped between the link and the removal of the old name), that
  // name's path in Windows form ("folder\name") in `other`, and true.
  // False, `other` untouched, when it has none, when nothing is at `path`,
  // and on a file system without such names. Costs one look at `path` for
  // a file with a single name; only a file with several names makes it
  // list `folder`. The base answers false: a double without links.
  virtual bool OtherNameIn(const std::string& path, const std::string& folder,
                           std::string& other);

  // A move's first try at a file just listed, with one look at it: moves
  // `from` to `to` as RenameNoReplace would, but only where `from` names,
  // as written, a regular file with no other name. True when it moved.
  // False when it moved nothing, whatever the reason (nothing there as
  // written, a folder, a file with several names, `to` taken, a refused
  // rename): the caller then takes the careful way (FileExists,
  // OtherNameIn, RenameNoReplace), which finds out why. The base tries
  // nothing and answers false, and so does ForwardingFileServices: a
  // double that scripts the careful calls is never passed by.
  virtual bool QuickRename(const std::string& from, const std::string& to);

  // True when both paths name the same existing folder.
  virtual bool SameFolder(const std::string& a, const std::string& b) = 0;

  // Makes the folder `path` and every missing folder above it (see
  // platform/folders.h for the real rule). True when a folder is there
  // afterwards; false, with `error` (may be null) taking the system's error
  // code, 0 when there is none to give.
  virtual bool MakeFolders(const std::string& path, int* error) = 0;

  // Removes the folder `path` only when it is empty: never a file, never
  // anything inside (see platform/folders.h). True when it was removed;
  // false, with `error` (may be null) taking the system's error code.
  virtual bool RemoveEmptyFolder(const std::string& path, int* error) = 0;

  // See ListFolder.
  virtual bool List(const std::string& folder, std::string_view pattern,
                    std::vector<DirEntry>& out, const KeepListing& keepGoing) = 0;
  bool List(const std::string& folder, std::string_view pattern, std::vector<DirEntry>& out) {
    return List(folder, pattern, out, nullptr);
  }

  // Whether OpenForReading may be called from several threads at once, so
  // that a scan may read ahead on reader threads; otherwise the scan reads
  // on the calling thread only. True unless an implementation says
  // otherwise.
  virtual bool ReadsOnSeveralThreads() { return true; }

  // Whether the folder `folder` lies on a file system of this machine
  // (platform/local_file_system.h), where a scan starts with one reader
  // rather than a share's crowd. The base answers false: a double is
  // scanned as a share always was.
  virtual bool OnLocalFileSystem(const std::string& folder) {
    (void)folder;
    return false;
  }
};

// Hands every call to another FileServices: a test double derives from it
// and overrides only the call it changes. Safe from several threads exactly
// where the wrapped services are.
class ForwardingFileServices : public FileServices {
 public:
  explicit ForwardingFileServices(FileServices& inner);

  using FileServices::DeleteOneFile;
  using FileServices::List;
  using FileServices::OpenForReading;
  using FileServices::RenameNoReplace;

  bool FileExists(const std::string& path) override;
  bool PathExists(const std::string& path) override;
  OpenedFile OpenForReading(const std::string& path, ReadCheck check,
                            ReadScratch* scratch) override;
  OpenedBlockFile OpenForBlockReading(const std::string& path) override;
  bool StatPath(const std::string& path, PathFacts& facts) override;
  bool DeleteOneFile(const std::string& path, int* error) override;
  bool RenameNoReplace(const std::string& from, const std::string& to, int* error) override;
  bool OtherNameIn(const std::string& path, const std::string& folder,
                   std::string& other) override;
  bool SameFolder(const std::string& a, const std::string& b) override;
  bool MakeFolders(const std::string& path, int* error) override;
  bool RemoveEmptyFolder(const std::string& path, int* error) override;
  bool List(const std::string& folder, std::string_view pattern, std::vector<DirEntry>& out,
            const KeepListing& keepGoing) override;
  // The wrapped services' answer: a double that records on one thread
  // says false itself.
  bool ReadsOnSeveralThreads() override;
  bool OnLocalFileSystem(const std::string& folder) override;

 protected:
  FileServices& inner() { return inner_; }

 private:
  FileServices& inner_;
};

// The real file system. One shared instance for the process.
FileServices& RealFileServices();

namespace internal {

// True when `seconds` since 1970-01-01 UTC falls within the years 1601 to
// 9999, the range a last write is believed in; a time stamp outside it (a
// file dated near +-2^63 s) counts as unknown.
bool LastWriteInRange(std::int64_t seconds);

// No name at all, or one starting with "." (the stand-in for hidden files).
bool IsHiddenName(std::string_view name);

// The letter-case rule of opening a Windows-form `path` on a share that
// ignores case, the same on every system: calls `settles` with native
// paths, in this order, until one call returns true (the open succeeded, or
// failed for another reason than a missing name): the name in other letters
// that a fresh listing of the folder holds (only for a name with lower-case
// letters: the server writes its files in capitals, names derived by rule
// such as ".qcf" are in lower case), the name as written, the name in other
// letters that an older listing holds, and the path with its letter case
// looked up afresh. So the exact name wins, else the first match in byte
// order, as NativePath gives it. One listing of a folder answers for every
// file in it: on a share each failed look-up is a request of its own, and
// trying the name in capitals instead made a scan through a share ten
// times slower. False when no call settled, and at once for an empty path
// or a hidden name. Uses the room of `scratch` when given. Safe from
// several threads at once, each with its own scratch.
bool OpenInLetterCase(const std::string& path,
                      const std::function<bool(const std::string& nativePath)>& settles,
                      ReadScratch* scratch);

}  // namespace internal

}  // namespace sorvane::platform
