// Folder listing, standing in for FindFirstFileA / FindNextFileA.
// The name rules and the order are the same on every system
// (listing.cpp); the listing itself is the system's (listing_*.cpp).
// Every call may be made from several threads at once (ListFolder maps its
// folder through NativePath, which is safe for that).
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::platform {

// What the listing itself says an entry is. It makes no request per entry
// (on a share each would be a round trip), so where the system does not
// say with the names (a link, some network file systems) it is kUnknown
// and whoever opens the entry finds out.
enum class EntryKind { kUnknown, kFile, kFolder };

struct DirEntry {
  std::string name;  // as stored on disk, letter case kept
  EntryKind kind = EntryKind::kUnknown;
};

// Asked on the listing thread about every kListingPulse while a folder is
// listed; false ends the listing there. Null: never asked.
using KeepListing = std::function<bool()>;
inline constexpr std::chrono::milliseconds kListingPulse{50};

// True when `name` matches the wildcard `pattern` ("*" any run, "?" one
// character), ASCII letter case ignored.
bool MatchesPattern(std::string_view name, std::string_view pattern);

// False for "." and "..", and for a name containing "\" (no Windows-form
// path can address it): such entries are never listed.
bool IsListableName(std::string_view name);

// Puts `entries` in the order an NTFS volume lists them: ascending by
// upper-cased name, bytes compared as unsigned; names that fold alike by
// their bytes, so that the order never depends on the disk.
void SortInListingOrder(std::vector<DirEntry>& entries);

// Lists the entries of the one folder `windowsFolder` (Windows form, mapped
// with NativePath) whose names match `pattern` and are listable, in
// SortInListingOrder, with their kind as the listing gives it.
// Returns false (and leaves `out` empty) when the folder cannot be opened.
// When `keepGoing` answers false the listing ends at once: true, and `out`
// left empty.
bool ListFolder(const std::string& windowsFolder, std::string_view pattern,
                std::vector<DirEntry>& out, const KeepListing& keepGoing = nullptr);

// The end of a listing of the system's: `out` emptied when it was stopped,
// else put in listing order. True (the folder was listed).
bool EndListing(std::vector<DirEntry>& out, bool stopped);

// Calls `keepGoing` once `interval` has passed since the last call (or
// since the pulse was made); true while the listing is to go on. Cheap
// enough to ask for every entry.
class ListingPulse {
 public:
  explicit ListingPulse(const KeepListing& keepGoing,
                        std::chrono::nanoseconds interval = kListingPulse);
  bool KeepGoing();

 private:
  const KeepListing& keepGoing_;
  const std::chrono::nanoseconds interval_;
  std::chrono::steady_clock::time_point next_;
  unsigned countdown_ = 0;
};

}  // namespace sorvane::platform
