// A secret of this user kept in the per-user state folder (user_state.h),
// never on a share: the key the journal seals this user's lines with. The
// system's part is in user_key_*.cpp.
#pragma once

#include <string>

namespace sorvane::platform {

// Reads UserStateFolder()\journal.key, making it first with `fresh` as its
// text when it is missing (the folder made where missing; on Linux the
// folder and the file readable by their owner only, on Windows under
// %APPDATA%, which only its user may read). A link, anything but a regular
// file, and on Linux a file another user owns or others may read, are
// refused. True with `secret` set; false with `why` otherwise (no state
// folder known, the file cannot be made or read).
bool ReadOrMakeUserKey(const std::string& fresh, std::string& secret, std::string& why);

}  // namespace sorvane::platform
