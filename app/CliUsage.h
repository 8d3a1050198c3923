// The usage texts of the repform command line: the whole (`repform --help`, `repform help`) and
// one command's (`repform help COMMAND`, `repform COMMAND --help`).
#pragma once

#include <string>

// The synopsis of every command, the options and the exit codes.
std::string UsageText();
// One command's synopsis, what it does and the options it takes; raises EUsage
// "unknown command 'X'" for a command that does not exist.
std::string CommandUsage(const std::string& command);
// The one-line synopsis that follows "usage: " in the errors of a command line that cannot be read.
std::string UsageLine();
