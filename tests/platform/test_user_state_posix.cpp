/*
 * Checks what the platform reads about the user and machine on POSIX: the state folder from
 * XDG_STATE_HOME or HOME, the user name from the password entry, the machine name from the host
 * name, and the process id. Tests that change variables hold each in a ScopedVariable, so every
 * variable comes back as it was when the test ends.
 */
#include "platform/user_state.h"

#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "environment.h"

namespace {

using sorvane::platform::UserStateFolder;

// One row: the two variables and the folder UserStateFolder must return; an empty folder means
// none can be found.
struct StateCase {
  const char* name;
  const char* xdgStateHome;  // nullptr: unset
  const char* home;          // nullptr: unset
  const char* folder;
};

class UserStateFolderTest : public ::testing::TestWithParam<StateCase> {};

TEST_P(UserStateFolderTest, FollowsXdgThenHome) {
  const StateCase& c = GetParam();
  // A nullptr value removes the variable for the case.
  const support::ScopedVariable state("XDG_STATE_HOME", c.xdgStateHome);
  const support::ScopedVariable home("HOME", c.home);
  EXPECT_EQ(UserStateFolder(), c.folder);
}

// An absolute XDG_STATE_HOME wins, with its trailing slash dropped and "sorvane" added; otherwise
// an absolute HOME gives HOME/.local/state/sorvane; with neither, the folder is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserStateFolderTest,
    ::testing::Values(
        StateCase{"XdgAbsolute", "/var/state/ann", "/home/ann", "/var/state/ann/sorvane"},
        StateCase{"XdgTrailingSlash", "/var/state/ann/", "/home/ann", "/var/state/ann/sorvane"},
        StateCase{"XdgRoot", "/", "/home/ann", "/sorvane"},
        // The XDG rules ignore a relative XDG_STATE_HOME, and an empty one.
        StateCase{"XdgRelative", "state", "/home/ann", "/home/ann/.local/state/sorvane"},
        StateCase{"XdgEmpty", "", "/home/ann", "/home/ann/.local/state/sorvane"},
        StateCase{"XdgUnset", nullptr, "/home/ann", "/home/ann/.local/state/sorvane"},
        StateCase{"HomeTrailingSlash", nullptr, "/home/ann/", "/home/ann/.local/state/sorvane"},
        StateCase{"XdgAbsoluteHomeUnset", "/var/state/ann", nullptr, "/var/state/ann/sorvane"},
        StateCase{"HomeUnset", nullptr, nullptr, ""},
        StateCase{"HomeEmpty", "relative", "", ""},
        StateCase{"HomeRelative", nullptr, "ann", ""}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

// The password entry names the user, whatever LOGNAME and USER say; they
// stand in only for a user id without an entry.
TEST(UserName, PasswordEntryBeforeVariables) {
  // The expected name comes from the system, so the test holds for whichever user runs it.
  const passwd* entry = ::getpwuid(::getuid());
  if (entry == nullptr) GTEST_SKIP() << "this user id has no password entry";
  const std::string expected = entry->pw_name;
  const support::ScopedVariable logName("LOGNAME", "not-the-user");
  const support::ScopedVariable user("USER", "nor-this-one");
  EXPECT_EQ(sorvane::platform::UserName(), expected);
}

TEST(MachineName, HostNameUpToFirstDot) {
  // The buffer is zeroed and one byte short of it is passed, so the name stays terminated even
  // when cut.
  char host[257] = {};
  ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
  std::string expected(host);
  // Without a dot find gives npos and substr keeps the whole name.
  expected = expected.substr(0, expected.find('.'));
  // An empty host name, or one starting with a dot, is expected as "unknown".
  if (expected.empty()) expected = "unknown";
  const std::string name = sorvane::platform::MachineName();
  EXPECT_EQ(name, expected);
  EXPECT_EQ(name.find('.'), std::string::npos);
}

TEST(ProcessId, IsThisProcess) {
  EXPECT_EQ(sorvane::platform::ProcessId(), static_cast<std::uint32_t>(::getpid()));
}

}  // namespace
