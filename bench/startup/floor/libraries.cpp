// The second floor of the start-up benchmark: the first floor's window with
// what any program of this kind must load and touch besides, and nothing of
// the program itself. It draws one line of text through Pango and
// fontconfig (the program's text stack, which shapes every language it
// speaks), opens a settings database with SQLite and reads a row back (the
// program's store), and is written in C++ with the standard library's
// strings, containers and streams (its language). The resident memory of
// this window is what those libraries alone cost; the program can come near
// it, never under it.
//
// The database lives in the folder given by XDG_DATA_HOME (the benchmark
// hands over a private one). Ends on SIGTERM or when the window is closed.

#include <pango/pangocairo.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "FloorWindow.h"

namespace {

// A row written and read back, as the program keeps its settings.
bool TouchDatabase() {
  const char* data = std::getenv("XDG_DATA_HOME");
  const std::filesystem::path file = std::filesystem::path(data != nullptr ? data : "/tmp") / "floor-settings.db";
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  bool ok = sqlite3_exec(db,
                         "CREATE TABLE IF NOT EXISTS settings(name TEXT PRIMARY KEY, value INTEGER);"
                         "INSERT OR REPLACE INTO settings VALUES('dpi', 1600);",
                         nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_stmt* query = nullptr;
  ok = ok && sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE name = 'dpi'", -1, &query, nullptr) == SQLITE_OK &&
       sqlite3_step(query) == SQLITE_ROW && sqlite3_column_int(query, 0) == 1600;
  sqlite3_finalize(query);
  sqlite3_close(db);
  return ok;
}

}  // namespace

int main(int, char**) {
  SDL_Window* window = nullptr;
  cairo_surface_t* target = nullptr;
  cairo_t* cr = nullptr;
  if (!floor_window::Open("startup floor with libraries", window, target, cr)) return 1;
  if (!TouchDatabase()) return 1;
  cairo_set_source_rgb(cr, 0.07, 0.08, 0.09);
  cairo_paint(cr);
  // The standard library at work: a caption made with a stream, kept in a map.
  std::map<std::string, std::vector<std::string>> captions;
  std::ostringstream caption;
  caption << "DPI stage " << 1 << ": " << 1600;
  captions["home"].push_back(caption.str());
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("Open Sans 14px");
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, captions["home"].front().c_str(), -1);
  cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
  cairo_move_to(cr, 40, 14);
  pango_cairo_show_layout(cr, layout);
  pango_font_description_free(font);
  g_object_unref(layout);
  return floor_window::ShowAndWait(window, target, cr);
}
