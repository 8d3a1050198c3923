// The table of form resources compiled into the program: each frame's layout text in the form
// notation, registered under its unit name (forms/KBKFrame.dfm -> "KBKFrame").
#pragma once

#include <string>

// Registers the text under name; a second registration of a name replaces the first.
void RegisterFormResource(const std::string& name, const char* text);

// The registered text, or nullptr.
const char* FindFormResource(const std::string& name);
