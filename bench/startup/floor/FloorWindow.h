#pragma once
// What the floor programs of the start-up benchmark share: the window of the
// program's size on SDL2's window surface, and, once painted, presenting it,
// telling the benchmark of the first whole frame and waiting for events as
// an idle program does until SIGTERM or the window is closed.

#include <SDL.h>
#include <cairo.h>
#include <unistd.h>

#include <cstdlib>

namespace floor_window {

// The window and a Cairo context drawing on its surface, or false.
inline bool Open(const char* title, SDL_Window*& window, cairo_surface_t*& target, cairo_t*& cr) {
  // As the program does: the window surface is plain X11 memory, not a
  // texture of a GL renderer (which starts Mesa's threads and its memory).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1300, 788,
                            SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
  if (window == nullptr) return false;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return false;
  target = cairo_image_surface_create_for_data(static_cast<unsigned char*>(surface->pixels), CAIRO_FORMAT_ARGB32,
                                               surface->w, surface->h, surface->pitch);
  cr = cairo_create(target);
  return true;
}

// Presents what was painted and waits; the exit status.
inline int ShowAndWait(SDL_Window* window, cairo_surface_t* target, cairo_t* cr) {
  cairo_surface_flush(target);
  SDL_UpdateWindowSurface(window);
  // The benchmark hears of the first whole frame as it does from the
  // program: one byte on the pipe it handed over.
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

}  // namespace floor_window
