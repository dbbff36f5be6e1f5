// Internals of the POSIX file services, open to their tests (POSIX builds
// only).
#pragma once

#include <string>

namespace sorvane::platform::internal {

// The fallback of RenameNoReplace where the file system refuses
// RENAME_NOREPLACE, on native paths. Links `to` (which fails when `to`
// exists: nothing is ever replaced), then takes `from` away into a staging
// folder of its own beside it (".sorvane-moves/XXXXXX/<name>"), which
// nobody else writes, and removes it there only when it is the very file
// now at `to`. A file that someone else put under `from` in between goes
// back under that name, or, when the name has been taken once more, under
// a free name "<name>.~N" beside it; one that cannot be linked back (a
// folder) stays in the staging folder. So the fallback never removes any
// file but the one it moved.
// When `to` is already another name of the file at `from` (a move that
// stopped after its link), the move is finished: `from` goes the same way.
// Before it starts, the move takes apart the staging folders that killed
// moves left in the folder of `from` (see file_services_posix.cpp).
// True when the file is at `to` and gone from `from`. False when nothing
// moved: `to` exists, the staging folder cannot be made, or `from` cannot
// be taken away (the new link is then taken back the same careful way);
// `error` (may be null) then takes errno.
// Safe from several threads and processes at once.
bool MoveByLink(const std::string& nativeFrom, const std::string& nativeTo,
                int* error = nullptr);

// Removes the staging folders this process keeps between moves (empty
// then), and its hold on them; a later move makes them again. The end of
// the process does the same. Safe from several threads at once.
void ReleaseStagingFolders();

// ---- For tests only ---------------------------------------------------------

// Every move of the real file services takes the link fallback, as on a
// file system without RENAME_NOREPLACE, until called with false.
void ForceLinkFallbackForTests(bool force);

// A step of the link fallback at which a test makes the process die, as a
// kill would: with _exit(kStoppedMoveExitCode), in a child the test forked.
enum class MoveStop {
  kNone,
  kAfterLink,          // the target name made, the source name still there
  kBeforeFinalUnlink,  // the source name parked, its staging entry not removed
};
inline constexpr int kStoppedMoveExitCode = 86;
void StopMoveForTests(MoveStop step);

}  // namespace sorvane::platform::internal
