#!/usr/bin/env python3
"""The keyboard alone: a user who never touches the pointer picks the mouse,
sets DPI stage 2, changes the report rate and returns home. Each step is
checked through the ` focused` mark of --inspect, the settings database and
the simulated mouse; the key presses are counted and printed."""

import orvane_e2e as e2e
import steps


def focused(tree):
    found = [c for c in tree.controls if c.focused]
    return found[0] if found else None


class Keys:
    """Presses keys one at a time and counts them."""

    def __init__(self, s):
        self.s, self.count = s, 0

    def press(self, *names):
        for name in names:
            e2e.key(self.s, name)
            self.count += 1

    def to(self, condition, what, limit=30):
        """Tab until the focused control satisfies condition."""
        for _ in range(limit):
            tree = e2e.wait_for_tree(self.s)
            f = focused(tree)
            if f is not None and condition(f):
                return tree
            self.press("Tab")
        raise e2e.E2EFailure(f"Tab never reached {what}")


def notice_gone(s):
    """Waits out the saving notice: without a window manager its showing
    takes the keyboard focus for a moment, and a key pressed then is lost
    (a person waits for it too). The notice comes up a moment after the
    change is stored, so it is first awaited, then its going."""
    try:
        e2e.wait_until(lambda: e2e.windows(s, "SaveWait"), "the saving notice to come up", timeout=3)
    except e2e.E2EFailure:
        pass  # shown and gone already, or the notice is turned off
    e2e.wait_until(lambda: not e2e.windows(s, "SaveWait"), "the saving notice to go")


def test_the_keyboard_alone_configures_the_mouse(s):
    steps.start_demo(s)
    steps.home_with_mouse(s)
    keys = Keys(s)
    counts = {}

    # Pick the mouse: the device list, Enter.
    keys.to(lambda c: c.path == steps.DEVICE_LIST, "the device list")
    e2e.screenshot(s, "ring-on-the-list")
    keys.press("Return")
    e2e.wait_for_tree(s, lambda t: t.find_all(cls="MTabCtrl", shown=True) != [], "the tabs to show")
    counts["pick"], keys.count = keys.count, 0
    db = steps.mouse_database(s)
    steps.settled_profile(s, db)

    # DPI stage 2: the strip, down to the DPI tab, the stage cards, the
    # second card, Enter, the value, Enter.
    keys.to(lambda c: c.cls == "MTabCtrl", "the tab strip")
    for _ in range(6):
        if e2e.wait_for_tree(s).find(cls="MTabCtrl").selected() == list(steps.TAB_PAGES).index(3):
            break
        keys.press("Down")
    keys.to(lambda c: c.cls == "DPIControl", "the DPI stage cards")
    keys.press("Home", "Right", "Return")
    e2e.type_text(s, "1650")
    keys.count += 4
    keys.press("Return")
    e2e.wait_until(lambda: e2e.config_value(s, db, 1, "dpi_group1_value") == "1650", "stage 2 stored as 1650")
    # The mouse holds stages in steps of 50 dpi: 1650 is 33.
    steps.mouse_holding(s, lambda m: m.get("dpi_index") == [1] and m.get("dpi_raw", [0, 0])[1] == 33,
                        "a mouse at stage 2 with 1650 dpi")
    counts["dpi stage 2"], keys.count = keys.count, 0
    notice_gone(s)

    # The report rate: back to the strip, End (the mouse settings), the rate
    # cards, Left.
    keys.press("shift+Tab", "shift+Tab")
    tree = e2e.wait_for_tree(s)
    e2e.check(focused(tree) is not None and focused(tree).cls == "MTabCtrl", f"Shift+Tab went back to the strip")
    keys.press("End")
    keys.to(lambda c: c.cls == "ReporteCtrl", "the report-rate cards")
    before = e2e.config_value(s, db, 1, "report_rate")
    keys.press("Left")
    e2e.wait_until(lambda: e2e.config_value(s, db, 1, "report_rate") != before, "another report rate stored")
    e2e.screenshot(s, "ring-on-the-rates")
    counts["report rate"], keys.count = keys.count, 0
    notice_gone(s)

    # Home: the strip, Home.
    keys.press("shift+Tab", "shift+Tab")
    tree = e2e.wait_for_tree(s)
    f = focused(tree)
    e2e.check(f is not None and f.cls == "MTabCtrl",
              f"Shift+Tab twice from the rate cards went back to the strip (focused: {f.cls + ' ' + f.path if f else 'none'})")
    keys.press("Home")
    e2e.wait_for_tree(s, lambda t: t.find(path="49").shown, "the home page")
    counts["home"] = keys.count
    print("key presses: " + ", ".join(f"{task} {n}" for task, n in counts.items()), flush=True)


if __name__ == "__main__":
    e2e.main(globals())
