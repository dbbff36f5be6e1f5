// Process start, standing in for the Windows shell's start of a command line.
#pragma once

#include <string>
#include <vector>

namespace sorvane::platform {

// Starts command lines built as the window writes them ("EditPad.exe " + path,
// "EXPLORER.EXE /n,/e," + folder). Never through a shell; never waits.
class Launcher {
 public:
  virtual ~Launcher() = default;
  // True when a process was started. False when nothing could start; the
  // caller carries on.
  virtual bool Start(const std::string& commandLine) = 0;
};

// How a command line becomes a program and its arguments on POSIX:
// the first word is the program, the rest of the line is one argument.
// "EditPad.exe" (letter case ignored) becomes $SORVANE_EDITOR, else xdg-open,
// with the rest mapped by NativePath. "EXPLORER.EXE" becomes
// $SORVANE_FILE_MANAGER, else xdg-open, given the folder after its leading
// "/n," and "/e," switches, mapped by NativePath. Any other program is run
// as named with the rest as one argument. An empty line gives an empty argv.
std::vector<std::string> CommandLineToArgv(const std::string& commandLine);

// The real launcher: fork, setsid, exec of CommandLineToArgv (searching PATH),
// detached so that nothing waits for or reaps the editor.
Launcher& RealLauncher();

// Records command lines instead of starting anything (tests).
class RecordingLauncher : public Launcher {
 public:
  bool Start(const std::string& commandLine) override {
    lines.push_back(commandLine);
    return true;
  }
  std::vector<std::string> lines;
};

// The native folder that holds the running executable.
std::string ExecutableFolder();

}  // namespace sorvane::platform
