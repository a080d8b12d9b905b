#pragma once
// Runs a program in a directory, without a shell, and collects its exit status and the
// text it printed.
#include <string>
#include <vector>

struct ToolRun {
  int exitCode = -1;  // -1: did not start or was killed
  std::string out, err;
};

// argv[0] is the program's path. pathVariable, when set, replaces PATH for the program.
ToolRun runTool(const std::vector<std::string>& argv, const std::string& directory,
                const std::string* pathVariable = nullptr);
