#!/usr/bin/env python3
"""The program as a window manager's citizen, run twice: on the bare X server
and under openbox. A message box stays above its owner after a click on the
owner and gives the keys back when it closes; the caption band moves the
window; a press on the margin beside a page leaves the mouse working; a
profile renamed by typing in the profile pop-up reaches the database; a tip
goes when the pointer leaves its control; a drop-down closes on a press on
the empty desktop; a window manager that starts after the program leaves it
frameless. CTest runs it on three screens (see tests/CMakeLists.txt): the
checks address the screen in physical pixels, whatever the scale."""

import re
import subprocess
import time

import orvane_e2e as e2e
import steps

MESSAGE_BOX = "MessageBox"
RESTORE_DEFAULTS = "50/67"  # the key page's "Restore all defaults": a yes/no box
KEY_COMBO = "50/73"
DPI_TAB = 3


# --- What X says ------------------------------------------------------------------------


def xprop(s, window, *names):
    return subprocess.run(["xprop", "-id", str(window), *names], env=s.env(), capture_output=True, text=True,
                          timeout=10).stdout


def stacking(s):
    """The program's top-level windows, bottom first: the window manager's
    _NET_CLIENT_LIST_STACKING, or the root's children without one."""
    if s.wm is not None:
        out = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], env=s.env(), capture_output=True,
                             text=True, timeout=10).stdout
        return [int(h, 16) for h in re.findall(r"0x[0-9a-f]+", out)]
    out = subprocess.run(["xwininfo", "-root", "-children"], env=s.env(), capture_output=True, text=True,
                         timeout=10).stdout
    # xwininfo lists the children top first.
    return [int(h, 16) for h in reversed(re.findall(r"^\s+(0x[0-9a-f]+)", out, re.M))]


def above(s, upper, lower):
    order = stacking(s)
    return int(upper) in order and int(lower) in order and order.index(int(upper)) > order.index(int(lower))


def tooltips(tree):
    """(how many tips show, the text of one) from the tree's window line."""
    first = tree.text.splitlines()[0]
    m = re.search(r" tooltips=(\d+) tooltip=\"((?:[^\"\\]|\\.)*)\"", first)
    return (int(m.group(1)), e2e.unquote(m.group(2))) if m else (0, "")


def main_window(s):
    wins = e2e.windows(s, steps.TITLE)
    e2e.check(len(wins) == 1, f"one main window, found {wins}")
    return wins[0]


def drag(s, start, delta, steps_=6):
    """Presses at start, moves by delta in a few steps and releases, with
    pauses a hand would make (the program sees each step)."""
    x, y = start
    e2e.xdotool(s, "mousemove", str(x), str(y))
    time.sleep(0.2)
    e2e.xdotool(s, "mousedown", "1")
    time.sleep(0.3)
    for i in range(1, steps_ + 1):
        e2e.xdotool(s, "mousemove", str(x + delta[0] * i // steps_), str(y + delta[1] * i // steps_))
        time.sleep(0.1)
    time.sleep(0.2)
    e2e.xdotool(s, "mouseup", "1")


def desktop_point(s, taken):
    """A point of the empty desktop: the middle of the widest strip of the
    screen beside the given (x, y, w, h) rectangles (left, right, above or
    below all of them). Fails when they cover the screen."""
    left = min(r[0] for r in taken)
    top = min(r[1] for r in taken)
    right = max(r[0] + r[2] for r in taken)
    bottom = max(r[1] + r[3] for r in taken)
    strips = [(left, (left // 2, s.height // 2)), (s.width - right, ((right + s.width) // 2, s.height // 2)),
              (top, (s.width // 2, top // 2)), (s.height - bottom, (s.width // 2, (bottom + s.height) // 2))]
    room, point = max(strips)
    e2e.check(room >= 10, f"the desktop shows beside the windows {taken} on {s.width}x{s.height}")
    return point


# --- The checks (each runs bare and under openbox) ---------------------------------------


def check_message_box_stays_above_its_owner_and_gives_the_keys_back(s):
    steps.start_demo(s)
    tree = steps.pick_mouse(s)
    db = steps.mouse_database(s)
    steps.settled_profile(s, db)
    tree = steps.open_tab(s, 2, tree)
    e2e.click(s, tree.find(path=RESTORE_DEFAULTS))
    e2e.wait_until(lambda: e2e.windows(s, MESSAGE_BOX), "the yes/no box to open")
    main, box = main_window(s), e2e.windows(s, MESSAGE_BOX)[0]
    props = xprop(s, box, "WM_TRANSIENT_FOR", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE")
    e2e.check(re.search(r"WM_TRANSIENT_FOR\(WINDOW\): window id # " + hex(int(main)) + r"\b", props) is not None,
              f"the box is transient for the main window {hex(int(main))}: {props}")
    e2e.check("_NET_WM_WINDOW_TYPE_DIALOG" in props, f"the box is typed as a dialog: {props}")
    e2e.check("_NET_WM_STATE_SKIP_TASKBAR" in props, f"the box is kept off the taskbar: {props}")
    e2e.check(e2e.inspect(s).window["enabled"] == "0", "the main window is disabled under its box")

    # A click on the disabled owner, beside the box.
    mx, my, mw, mh = e2e.geometry(s, main)
    e2e.click_at(s, mx + 10, my + mh // 2)
    time.sleep(0.5)
    e2e.wait_until(lambda: above(s, box, main), "the box to stay above its owner")
    e2e.screenshot(s, "box-above-owner")

    # "No" closes it; the owner takes the keys again: a DPI value typed on
    # the DPI page reaches the profile.
    bx, by, bw, bh = e2e.geometry(s, box)
    scale = e2e.inspect(s).scale  # the box's layout is in logical pixels
    e2e.click_at(s, bx + bw // 2 + round(70 * scale), by + bh - round(32 * scale))
    e2e.wait_until(lambda: not e2e.windows(s, MESSAGE_BOX), "the box to close")
    e2e.wait_for_tree(s, lambda t: t.window["enabled"] == "1", "the main window to be enabled again")
    steps.open_tab(s, DPI_TAB)
    steps.type_dpi_stage(s, 1, 1900)
    e2e.wait_until(lambda: e2e.config_value(s, db, 1, "dpi_group1_value") == "1900",
                   "the typed DPI value to reach the profile")


def check_caption_band_moves_the_window(s):
    steps.start_demo(s)
    main = main_window(s)
    x, y, w, h = e2e.geometry(s, main)
    # Free space of the caption band, left of the logo and title.
    drag(s, (x + 200, y + 25), (90, 60))
    e2e.wait_until(lambda: e2e.geometry(s, main)[:2] != (x, y), "the window to move")
    nx, ny, _, _ = e2e.geometry(s, main)
    e2e.check(abs(nx - x - 90) <= 3 and abs(ny - y - 60) <= 3, f"moved from {x},{y} to {nx},{ny}, not by 90,60")
    tree = e2e.wait_for_tree(s, lambda t: (int(t.window["x"]), int(t.window["y"])) == (nx, ny),
                             "the program to know where its window is")
    # The controls answer where they now are.
    steps.step_mouse(s, steps.NEXT)
    e2e.check(tree.title == steps.TITLE, tree.title)


def check_margin_press_leaves_the_mouse_working(s):
    steps.start_demo(s)
    steps.home_with_mouse(s)
    x, y, w, h = e2e.geometry(s, main_window(s))
    # The 20-px margin between the window's edge and the home page.
    e2e.click_at(s, x + 10, y + h // 2)
    time.sleep(0.3)
    e2e.check(steps.step_mouse(s, steps.NEXT) == 1, "\"Next\" shows the second mouse after a margin press")


def check_profile_rename_by_typing_reaches_the_database(s):
    steps.start_demo(s)
    steps.pick_mouse(s)
    db = steps.mouse_database(s)
    steps.settled_profile(s, db)
    tree = e2e.inspect(s)
    e2e.click(s, tree.find(id=steps.PROFILE_BUTTON, shown=True))
    e2e.wait_until(lambda: e2e.windows(s, steps.PROFILE_WINDOW), "the profile pop-up to open")
    x, y, w, _ = e2e.geometry(s, e2e.windows(s, steps.PROFILE_WINDOW)[0])
    # A right click on the second profile opens its name for editing (the
    # list's rows are in logical pixels, the screen's are physical).
    row_y = steps.PROFILE_LIST_TOP + steps.PROFILE_ROW + steps.PROFILE_ROW // 2
    e2e.click_at(s, x + w // 2, y + round(row_y * tree.scale), button=3)
    time.sleep(0.5)
    e2e.key(s, "ctrl+a")
    e2e.type_text(s, "Travel")
    e2e.key(s, "Return")
    e2e.wait_until(lambda: ("Travel",) in e2e.query(s, db, "SELECT name FROM t_profile_data"),
                   "the typed name to reach the database")
    # The row clicked was the second profile's, at every scale.
    names = dict(e2e.query(s, db, "SELECT profile, name FROM t_profile_data"))
    e2e.check(names.get(2) == "Travel" and names.get(1) != "Travel", f"the second profile renamed: {names}")
    e2e.screenshot(s, "renamed")


def check_tip_goes_when_the_pointer_leaves(s):
    steps.start_demo(s)
    tree = steps.home_with_mouse(s)
    nxt, listed = tree.find(path=steps.NEXT), tree.find(path=steps.DEVICE_LIST)

    def hover(x, y):
        e2e.xdotool(s, "mousemove", str(max(0, x - 3)), str(y))
        time.sleep(0.1)
        e2e.xdotool(s, "mousemove", str(x), str(y))

    hover(*nxt.centre())
    shown = e2e.wait_for_tree(s, lambda t: tooltips(t)[0] > 0, "the tip of \"Next\"")
    e2e.check(tooltips(shown) == (1, "Next"), f"one tip, \"Next\": {tooltips(shown)}")
    e2e.screenshot(s, "tip")
    # Onto the mouse list, on the same page: the tip goes.
    hover(*listed.centre())
    e2e.wait_for_tree(s, lambda t: tooltips(t)[0] == 0, "the tip to go over the mouse list")
    # Back, then out of the window.
    hover(*nxt.centre())
    e2e.wait_for_tree(s, lambda t: tooltips(t)[0] == 1, "the tip of \"Next\" again")
    hover(2, 2)
    e2e.wait_for_tree(s, lambda t: tooltips(t)[0] == 0, "the tip to go outside the window")


def check_drop_down_closes_on_a_press_on_the_desktop(s):
    steps.start_demo(s)
    tree = steps.pick_mouse(s)
    tree = steps.open_tab(s, 2, tree)
    e2e.click(s, tree.find(path=KEY_COMBO))
    e2e.wait_until(lambda: e2e.windows(s, steps.DROP_DOWN), "the drop-down to open")
    drop_down = e2e.geometry(s, e2e.windows(s, steps.DROP_DOWN)[0])
    spot = desktop_point(s, [e2e.geometry(s, main_window(s)), drop_down])
    e2e.click_at(s, *spot)
    e2e.wait_until(lambda: not e2e.windows(s, steps.DROP_DOWN), "the drop-down to close")
    # The press closed it and did nothing else: the key page still shows.
    e2e.check(e2e.inspect(s).find(path="50").shown, "the key page still shows")


def check_window_manager_started_later_leaves_the_window_frameless(s):
    if s.wm is not None:
        raise e2e.Skipped("runs only on the bare server, which starts openbox itself")
    steps.start_demo(s)
    main = main_window(s)
    s.start_window_manager("openbox")
    e2e.wait_until(lambda: "_NET_FRAME_EXTENTS" in xprop(s, main, "_NET_FRAME_EXTENTS") and
                   "CARDINAL" in xprop(s, main, "_NET_FRAME_EXTENTS"), "openbox to take the window over")
    extents = xprop(s, main, "_NET_FRAME_EXTENTS")
    e2e.check(re.search(r"= 0, 0, 0, 0", extents) is not None, f"no frame around the window: {extents}")
    e2e.screenshot(s, "late-openbox")


# --- Each check twice -------------------------------------------------------------------------


def _variants(namespace):
    for name, fn in list(namespace.items()):
        if not name.startswith("check_"):
            continue

        def bare(s, fn=fn):
            fn(s)

        def openbox(s, fn=fn):
            s.start_window_manager("openbox")
            fn(s)

        namespace["test_" + name[len("check_"):] + "_bare"] = bare
        if name != "check_window_manager_started_later_leaves_the_window_frameless":
            namespace["test_" + name[len("check_"):] + "_openbox"] = openbox


_variants(globals())

if __name__ == "__main__":
    e2e.main(globals())
