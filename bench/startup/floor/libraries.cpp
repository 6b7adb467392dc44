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

#include <SDL.h>
#include <cairo.h>
#include <pango/pangocairo.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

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
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("startup floor with libraries", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        1300, 788, SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
  if (window == nullptr) return 1;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return 1;
  if (!TouchDatabase()) return 1;
  cairo_surface_t* target = cairo_image_surface_create_for_data(
      static_cast<unsigned char*>(surface->pixels), CAIRO_FORMAT_ARGB32, surface->w, surface->h, surface->pitch);
  cairo_t* cr = cairo_create(target);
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
  cairo_surface_flush(target);
  SDL_UpdateWindowSurface(window);
  if (const char* fd = std::getenv("ORVANE_FIRST_FRAME_FD"); fd != nullptr && std::atoi(fd) > 2) {
    const char done = '\n';
    (void)!write(std::atoi(fd), &done, 1);
    close(std::atoi(fd));
  }

  SDL_Event event;
  while (SDL_WaitEvent(&event) != 0) {
    if (event.type == SDL_QUIT) break;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
      SDL_UpdateWindowSurface(window);
    }
  }
  cairo_destroy(cr);
  cairo_surface_destroy(target);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
