// The repform command line: kinds, describe, values, task, profile, session and serve. Each
// command builds its whole output before writing any of it; an error is one "repform: ..." line
// on the error stream, exit code 1 for bad input and 2 for a command line that cannot be read.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

// Runs `serve` with the command line's arguments: the web server in this process, or a program
// that has it. The command-line program leaves the HTTP stack out, so that every other command
// starts without loading it.
using TServeCommand = std::function<int(const std::vector<std::string>& args, std::ostream& err)>;

// args are the arguments after the program name; in and out carry the session protocol.
int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err, const TServeCommand& serve);
