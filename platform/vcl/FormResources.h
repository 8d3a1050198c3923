// The table of form resources compiled into the program: each frame's layout text in the form
// notation, registered under its unit name (package/codes/KbkFilterFrame.dfm -> "KbkFilterFrame").
#pragma once

#include <string>
#include <vector>

// Registers the text under name; a second registration of a name replaces the first.
// The text must outlive the program's use of it (a string literal); nullptr raises Exception.
void RegisterFormResource(const std::string& name, const char* text);

// The registered text, or nullptr.
const char* FindFormResource(const std::string& name);

// The registered names in ascending order, for tests that load every resource.
std::vector<std::string> FormResourceNames();
