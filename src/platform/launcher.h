// Process start, standing in for the Windows shell's start of a command line.
// How a command line becomes a program is the same on every system
// (launcher.cpp); starting it is the system's (launcher_*.cpp).
// CommandLineToArgv and the real launcher may be used from several threads
// at once; a RecordingLauncher from one thread at a time.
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
// "EditPad.exe" (letter case ignored) becomes $SORVANE_EDITOR, else the
// settings file's [Programs] Editor, else xdg-open, with the rest mapped by
// NativePath. "EXPLORER.EXE" becomes $SORVANE_FILE_MANAGER, else
// [Programs] FileManager, else xdg-open, given the folder after its leading
// "/n," and "/e," switches, mapped by NativePath. Any other program is run
// as named with the rest as one argument. An empty line gives an empty argv.
std::vector<std::string> CommandLineToArgv(const std::string& commandLine);

// The real launcher: the program of CommandLineToArgv looked up on PATH
// first (false at once when it is not there), then fork, setsid and exec,
// detached so that nothing waits for or reaps the editor. The program holds
// none of this process's descriptors but 0, 1 and 2.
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
