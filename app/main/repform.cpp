// The repform command line. `serve` runs repform-serve, built beside this program with the web
// server: the HTTP stack and what it loads stay out of every other command's start.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/Cli.h"
#include "platform/rtl/Exceptions.h"

namespace {

int RunServeProgram(const std::vector<std::string>& args, std::ostream&) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::string program = (self.parent_path() / "repform-serve").string();
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  throw Exception("serve: cannot run " + program + ": " + std::strerror(errno));
}

}  // namespace

int main(int argc, char** argv) {
  return RunCli(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout, std::cerr,
                RunServeProgram);
}
