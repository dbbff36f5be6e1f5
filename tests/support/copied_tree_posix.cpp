/*
 * Reads a whole directory tree into one map of relative paths to contents, and runs a step in a
 * forked child process, reporting the child's exit status to the parent.
 */
#include "copied_tree_posix.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace support {

namespace fs = std::filesystem;

std::map<std::string, std::string> CopiedTree(const std::string& root) {
  std::map<std::string, std::string> tree;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(e.path(), root).generic_string();
    if (e.is_directory()) {
      // A folder maps to "/" so that one map holds both the tree's shape and its file contents.
      tree[name].assign(1, '/');  // a folder
      continue;
    }
    std::ifstream in(e.path(), std::ios::binary);
    // Binary mode keeps the file's bytes unchanged.
    tree[name] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return tree;
}

int ExitStatusInChild(const std::function<int()>& step) {
  const pid_t child = ::fork();
  // The child ends as a tool does: what the process cleans at its end runs.
  if (child == 0) std::exit(step());
  // A failed fork leaves no child, so the answer is -1.
  if (child < 0) return -1;
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return -1;
  // A child ended by a signal gives -1; otherwise its exit code, 0 to 255.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace support
