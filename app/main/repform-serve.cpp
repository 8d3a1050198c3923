// The repform command line with the web server in process: what `repform serve` runs.
#include <iostream>
#include <string>
#include <vector>

#include "app/Cli.h"
#include "app/WebServer.h"

int main(int argc, char** argv) {
  return RunCli(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout, std::cerr,
                RunServe);
}
