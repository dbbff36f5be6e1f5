// Who and where this process is, for the journal of actions and the
// per-user state (user_state_*.cpp). Every call may be made from any
// thread; none throws.
#pragma once

#include <cstdint>
#include <string>

namespace sorvane::platform {

// The per-user state folder, in the form file calls take:
//   Windows  %APPDATA%\Sorvane
//   Linux    $XDG_STATE_HOME/sorvane when XDG_STATE_HOME is absolute, else
//            $HOME/.local/state/sorvane.
// Empty when it cannot be known (no APPDATA; on Linux no HOME, or a
// relative one: state never lands in whatever folder the program was
// started from). Not made here.
std::string UserStateFolder();

// The login name of the user running the process (Windows: GetUserNameW;
// Linux: the password entry of the real user id, else LOGNAME, else USER),
// UTF-8; "unknown" when none can be found.
std::string UserName();

// This machine's name (Windows: the NetBIOS computer name; Linux: the
// host name up to its first "."), UTF-8; "unknown" when none can be found.
std::string MachineName();

// This process's id.
std::uint32_t ProcessId();

}  // namespace sorvane::platform
