// Internals of the POSIX file services, open to their tests (POSIX builds
// only).
#pragma once

#include <string>

namespace sorvane::platform::internal {

// The fallback of RenameNoReplace where the file system refuses
// RENAME_NOREPLACE, on native paths. Links `to` (which fails when `to`
// exists: nothing is ever replaced), then takes `from` away into a private
// folder made beside it, which nobody else writes, and removes it there only
// when it is the very file now at `to`. A file that someone else put under
// `from` in between goes back under that name, or, when the name has been
// taken once more, under a free name "<name>.~N" beside it; one that cannot
// be linked back (a folder) stays in the private folder. So the fallback
// never removes any file but the one it moved.
// True when the file is at `to` and gone from `from`. False when nothing
// moved: `to` exists, the private folder cannot be made, or `from` cannot
// be taken away (the new link is then taken back the same careful way).
// Safe from several threads at once.
bool MoveByLink(const std::string& nativeFrom, const std::string& nativeTo);

}  // namespace sorvane::platform::internal
