// The floor of the start-up benchmark: the least a program needs to put a
// painted window of the program's size on the screen with the same stack
// (SDL2's window surface, Cairo drawing into it), then wait for events as
// an idle program does. Ends on SIGTERM or when the window is closed.

#include "FloorWindow.h"

int main(int, char**) {
  SDL_Window* window = nullptr;
  cairo_surface_t* target = nullptr;
  cairo_t* cr = nullptr;
  if (!floor_window::Open("startup floor", window, target, cr)) return 1;
  // A dark background, a caption band and a few rounded panels: something
  // of the program's look, painted once.
  cairo_set_source_rgb(cr, 0.07, 0.08, 0.09);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0.11, 0.12, 0.14);
  cairo_rectangle(cr, 0, 0, 1300, 49);
  cairo_fill(cr);
  for (int i = 0; i < 6; ++i) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, 40 + 200 * i + 8, 120 + 8, 8, 3.14159, 1.5 * 3.14159);
    cairo_arc(cr, 40 + 200 * i + 160 - 8, 120 + 8, 8, 1.5 * 3.14159, 0);
    cairo_arc(cr, 40 + 200 * i + 160 - 8, 420 - 8, 8, 0, 0.5 * 3.14159);
    cairo_arc(cr, 40 + 200 * i + 8, 420 - 8, 8, 0.5 * 3.14159, 3.14159);
    cairo_close_path(cr);
  }
  cairo_set_source_rgb(cr, 0.16, 0.18, 0.21);
  cairo_fill(cr);
  return floor_window::ShowAndWait(window, target, cr);
}
