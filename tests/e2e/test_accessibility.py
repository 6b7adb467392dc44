"""A screen reader's view of the program, on the real accessibility bus.

The private session bus (dbus-run-session) starts the accessibility bus
(at-spi-bus-launcher) and its registry on demand, as a desktop does. The
reader's side is pyatspi (python3-pyatspi), driven through atspi_probe.py
under a Python that has it; without it the script is skipped.

Checks: the application "orvane" is listed on the desktop with its frame;
every control that shows on the home page and on the DPI page has a role
and a name, and each is where --inspect says, with the same role and name;
a reader's click ("doAction") on a mouse in the home page's list picks it,
and one on the DPI tab opens the DPI page, and the value a reader sets on
the DPI slider reaches the mouse; the focused object the bus
reports is the window's focus, after a click and after Tab; the macro
page's Insert menu comes on the bus as a pop-up menu window of menu items,
a reader's click on "Delay" inserts a delay into the stored macro, and the
menu window is gone from the bus once it closed.
"""

import json
import os
import subprocess
import sys

import orvane_e2e as e2e
import steps

PROBE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_probe.py")
DPI_TAB = 3
LAUNCHER_SERVICE = "/usr/share/dbus-1/services/org.a11y.Bus.service"


def reader_python():
    """A Python that can import pyatspi: this one, or the system's."""
    for python in dict.fromkeys((sys.executable, "/usr/bin/python3")):
        if python and os.access(python, os.X_OK):
            if subprocess.run([python, "-c", "import pyatspi"], capture_output=True).returncode == 0:
                return python
    return None


def need_reader():
    if not os.path.exists(LAUNCHER_SERVICE):
        raise e2e.Skipped("at-spi2-core is not installed (scripts/install-deps.sh installs it)")
    python = reader_python()
    if python is None:
        raise e2e.Skipped("python3-pyatspi is not installed (scripts/install-deps.sh installs it)")
    return python


def probe(s, python, *args, timeout=90):
    result = subprocess.run([python, PROBE, *args], env=s.env(), capture_output=True, text=True, timeout=timeout)
    if result.returncode != 0:
        raise e2e.E2EFailure(f"atspi_probe {' '.join(args)} ended with {result.returncode}: {result.stderr[-2000:]}")
    answer = json.loads(result.stdout.strip().splitlines()[-1])
    if not answer.get("listed"):
        raise e2e.E2EFailure("the application \"orvane\" is not listed on the accessibility bus")
    return answer


def showing(nodes):
    """The objects that show, the application itself left aside."""
    return [n for n in nodes if n["path"] and "showing" in n["states"]]


def check_page(s, python, what):
    """Every showing object has a role and a name, and the controls of
    --inspect that show are the same objects at the same places."""
    tree = e2e.inspect(s)
    nodes = probe(s, python, "tree")["nodes"]
    shown = showing(nodes)
    if len(shown) < 5:
        raise e2e.E2EFailure(f"{what}: only {len(shown)} objects show: {shown}")
    nameless = [n for n in shown if not n["name"] or n["role"] in ("unknown", "invalid", "")]
    if nameless:
        raise e2e.E2EFailure(f"{what}: objects without a role or a name: {nameless}")
    frames = [n for n in nodes if len(n["path"]) == 1 and n["role"] == "frame"]
    if len(frames) != 1 or frames[0]["name"] != tree.title:
        raise e2e.E2EFailure(f"{what}: no frame named {tree.title!r}: {frames}")
    seen = {(n["role"], n["name"], tuple(n["rect"] or ())) for n in shown}
    for c in tree.controls:
        if not c.shown or c.role == "-":
            continue
        key = (c.role.replace("_", " "), c.name, (c.x, c.y, c.w, c.h))
        if key not in seen:
            raise e2e.E2EFailure(f"{what}: --inspect shows {c} as {key}, which the reader does not see")
    print(f"{what}: {len(shown)} objects show, {sum(1 for c in tree.controls if c.shown and c.role != '-')} controls of --inspect found on the bus")
    return tree, nodes


def test_listed_with_named_controls_and_clicks_open_the_dpi_page(s):
    python = need_reader()
    steps.start_demo(s)
    steps.home_with_mouse(s)
    _, nodes = check_page(s, python, "home page")
    for name in ("Close", "Minimize", "Maximize", "Settings", "Previous", "Next"):
        if not any(n["role"] == "push button" and n["name"] == name and "click" in n["actions"] for n in nodes):
            raise e2e.E2EFailure(f"no clickable push button {name!r} on the home page")
    mice = [n for n in showing(nodes) if n["role"] == "list item" and "selected" in n["states"]]
    if len(mice) != 1:
        raise e2e.E2EFailure(f"not one mouse showing and selected in the list: {mice}")

    # A reader's click on the mouse picks it, as a hand's does.
    answer = probe(s, python, "do", "list item", mice[0]["name"])
    if not (answer["found"] and answer["done"]):
        raise e2e.E2EFailure(f"doAction on the mouse {mice[0]['name']!r}: {answer}")
    e2e.wait_for_tree(s, lambda t: t.find_all(cls="MTabCtrl", shown=True) != [], "the tabs to show")

    answer = probe(s, python, "do", "page tab", "DPI")
    if not (answer["found"] and answer["done"]):
        raise e2e.E2EFailure(f"doAction on the DPI tab: {answer}")
    page = str(steps.TAB_PAGES[DPI_TAB])
    e2e.wait_for_tree(s, lambda t: t.find(path=page).shown and not t.find(path=str(steps.TAB_PAGES[1])).shown,
                      "the DPI page to show")
    _, nodes = check_page(s, python, "DPI page")
    names = {(n["role"], n["name"]) for n in showing(nodes)}
    for wanted in (("page tab", "DPI"), ("page tab list", "Pages"), ("slider", "DPI"),
                   ("push button", "DPI stage 2 colour"), ("combo box", "Stages")):
        if wanted not in names:
            raise e2e.E2EFailure(f"the DPI page has no {wanted}")
    tab = [n for n in nodes if n["role"] == "page tab" and n["name"] == "DPI"][0]
    if "selected" not in tab["states"]:
        raise e2e.E2EFailure(f"the DPI tab does not say it is selected: {tab}")
    e2e.screenshot(s, "dpi-page")

    # A reader sets the slider's value: the mouse gets the stage's new DPI,
    # as after a drag.
    before = steps.mouse_setting(s, "dpi_raw")
    answer = probe(s, python, "set", "slider", "DPI", "max")
    if not (answer["found"] and answer["done"]):
        raise e2e.E2EFailure(f"setting the DPI slider's value: {answer}")
    e2e.wait_until(lambda: steps.mouse_setting(s, "dpi_raw") not in (None, before),
                   "the mouse to hold the DPI a reader set", timeout=15)


def focused_names(s, python):
    return [n["name"] for n in probe(s, python, "focused")["nodes"]]


def test_focus_reported_is_the_window_focus(s):
    python = need_reader()
    steps.start_demo(s)
    tree = steps.home_with_mouse(s)
    probe(s, python, "tree")
    # A click gives the arrow the window's focus; the bus says so.
    arrow = [c for c in tree.controls if c.shown and c.role == "push_button" and c.name == "Next"][0]
    e2e.click(s, arrow)
    e2e.wait_until(lambda: focused_names(s, python) == ["Next"], "the reader to see \"Next\" focused", timeout=15)

    # Tab moves the window's focus where the focus order says; the bus
    # reports exactly the control the window has. The dump marks the
    # window's focus with the word "focused"; where it does not (no control
    # took Tab before the keyboard's focus order), the focus stayed.
    e2e.key(s, "Tab")
    tree = e2e.inspect(s)
    if any(c.focused for c in tree.controls):
        expected = [c.name for c in tree.controls if c.focused and c.role != "-"]
    else:
        expected = ["Next"]
    e2e.wait_until(lambda: focused_names(s, python) == expected,
                   f"the reader to see the window's focus {expected} after Tab", timeout=15)


MACRO_TAB = 4
INSERT_ITEMS = ["Left click", "Middle click", "Right click", "Keystroke", "Delay"]


def popup_menus(nodes):
    """The application's pop-up menu windows that show, each with its items."""
    menus = []
    for n in nodes:
        if len(n["path"]) == 1 and n["role"] == "popup menu" and "showing" in n["states"]:
            items = [m for m in nodes if m["path"][:1] == n["path"] and len(m["path"]) == 2]
            menus.append((n, items))
    return menus


def test_a_popup_menu_is_read_and_its_item_chosen(s):
    python = need_reader()
    steps.start_demo(s)
    steps.pick_mouse(s)
    db = steps.mouse_database(s)
    tree = steps.open_tab(s, MACRO_TAB)
    steps.new_macro(s, tree)
    made = steps.macros(s, db)
    e2e.check(len(made) == 1, f"one macro after New: {made}")
    macro_id = made[0][0]
    e2e.check(not popup_menus(probe(s, python, "tree")["nodes"]), "a pop-up menu on the bus before any opened")

    answer = probe(s, python, "do", "push button", "Insert")
    if not (answer["found"] and answer["done"]):
        raise e2e.E2EFailure(f"doAction on Insert: {answer}")
    menus = []
    e2e.wait_until(lambda: menus.extend(popup_menus(probe(s, python, "tree")["nodes"])) or menus,
                   "the Insert menu on the bus", timeout=15)
    window, items = menus[0]
    names = [i["name"] for i in items]
    e2e.check(names == INSERT_ITEMS, f"the Insert menu's items: {names}")
    for item in items:
        e2e.check(item["role"] == "menu item" and "click" in item["actions"]
                  and {"enabled", "sensitive", "showing"} <= set(item["states"]), f"a menu item as a reader sees it: {item}")
    e2e.screenshot(s, "insert-menu")

    answer = probe(s, python, "do", "menu item", "Delay")
    if not (answer["found"] and answer["done"]):
        raise e2e.E2EFailure(f"doAction on the menu item Delay: {answer}")
    e2e.wait_until(lambda: [r for r in steps.macro_events(s, db, macro_id) if r[0] == 1],
                   "the inserted delay in the stored macro")
    e2e.wait_until(lambda: not popup_menus(probe(s, python, "tree")["nodes"]),
                   "the closed menu to leave the bus", timeout=15)


if __name__ == "__main__":
    e2e.main(globals())
