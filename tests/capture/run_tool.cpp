/*
 * Forks a child that redirects its output to two files, changes directory and becomes the program,
 * while the parent waits and then reads and deletes the files. With files instead of pipes, a
 * program that prints a lot cannot block on a full pipe while the parent waits.
 */
#include "run_tool.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
}  // namespace

ToolRun runTool(const std::vector<std::string>& argv, const std::string& directory,
                const std::string* pathVariable) {
  // Output goes to files beside the directory, so that it is not among its entries.
  const std::string outPath = directory + ".stdout", errPath = directory + ".stderr";
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ToolRun run;
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The files are opened before chdir, so a relative directory still names the right place.
    if (out < 0 || err < 0 || chdir(directory.c_str()) != 0) _exit(127);
    dup2(out, 1);
    dup2(err, 2);
    if (pathVariable) setenv("PATH", pathVariable->c_str(), 1);
    execv(args[0], args.data());
    // Reached only when execv fails, which the caller sees as exit code 127. _exit leaves the
    // stdio buffers copied from the parent unflushed.
    _exit(127);
  }
  if (pid < 0) return run;
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.out = slurp(outPath);
  run.err = slurp(errPath);
  std::remove(outPath.c_str());
  std::remove(errPath.c_str());
  return run;
}
