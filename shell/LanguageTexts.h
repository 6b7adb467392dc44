#pragma once
// A few texts of a language's file at once, for code that needs some words
// of every installed language (the display names of profiles and macros).

#include <initializer_list>
#include <string>
#include <vector>

namespace shell {

// The "LAN" texts with these ids in the given language's file, in order,
// as GetLanguageText gives them (and with its problem reports); a file not
// parsed already is read for them without being kept whole (only these
// texts stay, until the file changes), so asking a few words of every
// language does not keep every language's file in memory.
std::vector<std::wstring> GetLanguageTexts(int language, std::initializer_list<int> ids);

}  // namespace shell
