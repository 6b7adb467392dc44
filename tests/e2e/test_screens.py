#!/usr/bin/env python3
"""The window on screens of several sizes and scales: it opens inside the
screen with its caption buttons and footer reachable, is scaled down where
the screen is smaller than the design, doubled on a 200 % desktop
(Xft.dpi 192) with text drawn twice as large, and its pages grow with it
when maximised."""

import os
import re
import shutil
import subprocess

import orvane_e2e as e2e
import steps

CLOSE, MINIMISE, SETTINGS, MAXIMISE = "38", "39", "40", "41"
TITLE_TEXT, PROFILE_BUTTON = "35", "45"
DPI_CARDS = "52/116"


def window_rect(s, tree):
    wins = e2e.windows(s, steps.TITLE)
    e2e.check(len(wins) == 1, f"one window \"{steps.TITLE}\", found {wins}")
    x, y, w, h = e2e.geometry(s, wins[0])
    e2e.check((w, h) == (int(tree.window["w"]), int(tree.window["h"])),
              f"X says {w}x{h}, the control tree {tree.window['w']}x{tree.window['h']}")
    return x, y, w, h


def check_on_screen(s, control, what):
    e2e.check(control.shown, f"{what} is shown: {control}")
    e2e.check(control.x >= 0 and control.y >= 0 and control.x + control.w <= s.width
              and control.y + control.h <= s.height, f"{what} {control} lies on the {s.width}x{s.height} screen")


def check_fits(s, tree):
    x, y, w, h = window_rect(s, tree)
    e2e.check(x >= 0 and y >= 0 and x + w <= s.width and y + h <= s.height,
              f"the window {w}x{h} at {x},{y} fits the {s.width}x{s.height} screen")
    for path, what in ((CLOSE, "close"), (MINIMISE, "minimise"), (SETTINGS, "settings"), (MAXIMISE, "maximise")):
        check_on_screen(s, tree.find(path=path), f"the {what} button")
    return x, y, w, h


def text_extent(s, control):
    """(width, height) of the pixels the control's text drew, measured in a
    screenshot with ImageMagick's trim (the band behind it is even)."""
    if shutil.which("convert") is None or shutil.which("import") is None:
        raise e2e.Skipped("ImageMagick is not installed (scripts/install-deps.sh installs imagemagick)")
    shot = e2e.screenshot(s, f"text-{control.id}")
    crop = f"{control.w}x{control.h}+{control.x}+{control.y}"
    out = subprocess.run(["convert", shot, "-crop", crop, "+repage", "-colorspace", "Gray", "-threshold", "50%",
                          "-trim", "info:"], capture_output=True, text=True, timeout=30).stdout
    m = re.search(r" (\d+)x(\d+) \d+x\d+[+-]\d+[+-]\d+ ", out)
    e2e.check(m is not None, f"a trimmed size in {out!r}")
    return int(m.group(1)), int(m.group(2))


def open_dpi_page(s):
    steps.pick_mouse(s)
    tree = steps.open_tab(s, 3)
    cards = tree.find(path=DPI_CARDS)
    e2e.check(cards.shown and cards.cls == "DPIControl", f"the DPI cards: {cards}")
    return tree, cards


@e2e.screen(1600, 1000)
def test_1600x1000_shows_the_design_size_centred(s):
    tree = steps.start_demo(s)
    e2e.check(tree.scale == 1.0, f"no scaling on a 1600x1000 screen at 96 dpi: {tree.scale}")
    x, y, w, h = check_fits(s, tree)
    e2e.check((w, h) == (1300, 788), f"the design size, not {w}x{h}")
    tree, cards = open_dpi_page(s)
    check_on_screen(s, tree.find(path=PROFILE_BUTTON), "the profile button")
    e2e.screenshot(s, "dpi-page")


@e2e.screen(1024, 700)
def test_1024x700_scales_the_window_down_with_everything_reachable(s):
    tree = steps.start_demo(s)
    e2e.check(0.5 <= tree.scale < 1.0, f"scaled down to fit: {tree.scale}")
    x, y, w, h = check_fits(s, tree)
    e2e.check(w >= 1000, f"as wide as the screen allows: {w}")
    tree, cards = open_dpi_page(s)
    check_on_screen(s, tree.find(path=PROFILE_BUTTON), "the profile button in the footer")
    check_on_screen(s, cards, "the DPI cards")
    # The pointer reaches the scaled controls: a click on the second card
    # selects that stage.
    e2e.click_at(s, cards.x + cards.w * 3 // 12, cards.y + cards.h * 3 // 4)
    e2e.wait_for_tree(s, lambda t: t.find(path=DPI_CARDS).state == "selected:1", "the second stage selected")
    e2e.screenshot(s, "dpi-page")


@e2e.screen(3840, 2160, xft_dpi=192)
def test_200_percent_doubles_the_window_and_its_text(s):
    tree = steps.start_demo(s)
    e2e.check(tree.scale == 2.0, f"Xft.dpi 192 gives a scale of 2, not {tree.scale}")
    x, y, w, h = check_fits(s, tree)
    e2e.check((w, h) == (2600, 1576), f"the design doubled, not {w}x{h}")
    log = open(os.path.join(s.data_folder(), "orvane.log"), encoding="utf-8", errors="replace").read()
    e2e.check("Xft.dpi 192" in log, "the log names where the scale came from")
    title = tree.find(path=TITLE_TEXT)
    big = text_extent(s, title)
    tree, cards = open_dpi_page(s)
    e2e.screenshot(s, "dpi-page")
    big_cards = (cards.w, cards.h)

    # The same on an ordinary screen, for comparison.
    with e2e.Session(s.bin_dir, s.artifacts, s.name + "-at-100", 1920, 1080) as ref:
        ref_tree = steps.start_demo(ref)
        e2e.check(ref_tree.scale == 1.0, f"the reference runs at 100 %: {ref_tree.scale}")
        small = text_extent(ref, ref_tree.find(path=TITLE_TEXT))
        _, ref_cards = open_dpi_page(ref)
    for i, what in ((0, "width"), (1, "height")):
        e2e.check(abs(big[i] - 2 * small[i]) <= max(2, small[i] // 10),
                  f"the title's text {what} doubles: {small[i]} at 100 %, {big[i]} at 200 %")
    e2e.check(big_cards == (2 * ref_cards.w, 2 * ref_cards.h),
              f"the DPI cards double: {ref_cards.w}x{ref_cards.h} at 100 %, {big_cards[0]}x{big_cards[1]} at 200 %")


def test_a_wayland_session_with_xwayland_uses_xwayland_and_says_so(s):
    # A Wayland display that is not there: were it taken, the program could
    # not start. Without SDL_VIDEODRIVER it takes the X server beside it.
    s.start("--simulate", env={"WAYLAND_DISPLAY": "wayland-orvane-none", "SDL_VIDEODRIVER": None})
    e2e.wait_until(lambda: e2e.windows(s, steps.TITLE), f"the window \"{steps.TITLE}\" to map")
    log_file = os.path.join(s.data_folder(), "orvane.log")
    e2e.wait_until(lambda: os.path.exists(log_file) and "using XWayland" in open(log_file, errors="replace").read(),
                   "the log to say XWayland is used")


def test_maximised_pages_grow_with_the_window(s):
    steps.start_demo(s)
    tree, cards = open_dpi_page(s)
    e2e.click(s, tree.find(path=MAXIMISE))
    grown = e2e.wait_for_tree(s, lambda t: int(t.window["w"]) == s.width, "the window to fill the screen")
    x, y, w, h = window_rect(s, grown)
    e2e.check((w, h) == (s.width, s.height), f"maximised to the screen: {w}x{h}")
    factor = min(s.height / 788, s.width / 1300)
    big = grown.find(path=DPI_CARDS)
    e2e.check(abs(big.w - cards.w * factor) <= 3 and abs(big.h - cards.h * factor) <= 3,
              f"the DPI cards grow by {factor:.2f}: {cards.w}x{cards.h} -> {big.w}x{big.h}")
    check_on_screen(s, grown.find(path=CLOSE), "the close button")
    e2e.screenshot(s, "maximised-dpi")
    grown = steps.open_tab(s, 2, grown)
    e2e.screenshot(s, "maximised-buttons")


if __name__ == "__main__":
    e2e.main(globals())
