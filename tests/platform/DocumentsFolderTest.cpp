// The folder the file dialogs start in when no folder was used before: the
// documents folder that user-dirs.dirs names, else the home folder.

#include <gtest/gtest.h>

#include <string>

#include "TestEnv.h"
#include "platform/Paths.h"

namespace fs = std::filesystem;

namespace {

// In these cases only a quoted path that is either absolute or starts with $HOME, and names an
// existing folder other than home itself, is taken; every other form falls back to the home folder
// h.
TEST(DocumentsFolder, UserDirsNamesItElseHome) {
  testenv::FreshUserFolders home;
  const fs::path h = platform::HomeFolder();
  ASSERT_FALSE(h.empty());
  // The folders must exist beforehand, because the "Gone" case shows that a named but missing
  // folder falls back to home.
  fs::create_directories(h / "Documents");
  fs::create_directories(h / "My Files");
  fs::create_directories(home.Root() / "elsewhere");
  struct Case {
    const char* what;
    std::string file;  // user-dirs.dirs; empty: none
    fs::path expected;
  } cases[] = {
      {"no user-dirs.dirs", "", h},
      {"below home", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", h / "Documents"},
      {"quoted space", "XDG_DOCUMENTS_DIR=\"$HOME/My\\ Files\"\n", h / "My Files"},
      {"plain space, CR LF", "XDG_DOCUMENTS_DIR=\"$HOME/My Files\"\r\n", h / "My Files"},
      {"absolute", "XDG_DOCUMENTS_DIR=\"" + (home.Root() / "elsewhere").string() + "\"\n", home.Root() / "elsewhere"},
      {"turned off (home itself)", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n", h},
      {"a folder that is not there", "XDG_DOCUMENTS_DIR=\"$HOME/Gone\"\n", h},
      {"relative", "XDG_DOCUMENTS_DIR=\"Documents\"\n", h},
      {"unquoted", "XDG_DOCUMENTS_DIR=$HOME/Documents\n", h},
      {"commented out", "# XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", h},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    // Removing the file first, and ignoring the error when there is none, keeps a case without a
    // file from reading the previous case's file.
    fs::remove(home.ConfigHome() / "user-dirs.dirs", ec);
    if (!c.file.empty()) testenv::WriteFile(home.ConfigHome() / "user-dirs.dirs", c.file);
    EXPECT_EQ(platform::DocumentsFolder(), c.expected);
  }
}

}  // namespace
