// The table of form resources compiled into the program: each frame's layout text in the form
// notation, registered under its unit name (package/codes/KbkFilterFrame.dfm -> "KbkFilterFrame").
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Registers the text under name; a second registration of a name replaces the first.
// The text must outlive the program's use of it (a string literal); nullptr raises Exception.
// tree, when given, is the text's tree as the build compiled it (WriteFormTree), which the
// loader reads instead of parsing the text; it must outlive its use too.
void RegisterFormResource(const std::string& name, const char* text, std::string_view tree = {});

// The registered text, or nullptr.
const char* FindFormResource(const std::string& name);
// The compiled tree registered with the text, or an empty view.
std::string_view FindFormTree(const std::string& name);

// The registered names in ascending order, for tests that load every resource.
std::vector<std::string> FormResourceNames();
