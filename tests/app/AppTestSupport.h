// Shared set-up of the demo host's tests: a temporary folder (server database, written files)
// and a run of the built repform executable with its exit code, stdout and stderr.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/HostOptions.h"
#include "support/TempDir.h"

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct TRun {
  int code = -1;
  std::string out;
  std::string err;
};

inline std::string ShellQuote(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs repform with args; stdin from the text given.
inline TRun RunRepform(const TTempDir& dir, const std::vector<std::string>& args,
                       const std::string& input = "") {
  std::string command = ShellQuote(REPFORM_BIN);
  for (const std::string& arg : args) command += " " + ShellQuote(arg);
  const std::string in = dir.Write("stdin.txt", input);
  command += " <" + ShellQuote(in) + " >" + ShellQuote(dir.File("stdout.txt")) + " 2>" +
             ShellQuote(dir.File("stderr.txt"));
  TRun run;
  const int status = std::system(command.c_str());
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadAll(dir.File("stdout.txt"));
  run.err = ReadAll(dir.File("stderr.txt"));
  return run;
}

inline std::string Sample(const std::string& name) {
  return std::string(REPFORM_SAMPLES_DIR) + name;
}

// Host options whose database lies in dir.
inline THostOptions DbOptions(const TTempDir& dir) {
  THostOptions options;
  options.Db = dir.File("s.db");
  return options;
}
