#!/usr/bin/env python3
"""Every tab of the real window in Ukrainian and Japanese: no shown control
draws a text cut unless hovering it shows the full text (--inspect's
clipped=1 and tip=), and the tab labels fit."""

import os

import orvane_e2e as e2e
import steps


def check_language(s, lcid):
    # The stored language, as the settings page writes it.
    key = os.path.join(s.tmp, "config", "Orvane")
    os.makedirs(key, exist_ok=True)
    with open(os.path.join(key, "values"), "w", encoding="utf-8") as f:
        f.write(f"LCID={lcid}\n")
    # The window's title is in the language too: wait for the tree instead.
    s.start("--simulate")
    e2e.wait_for_tree(s, lambda t: t.window["visible"] == "1", f"{lcid}: the window to show")
    tree = steps.pick_mouse(s)
    strip = tree.find(cls="MTabCtrl", shown=True)
    e2e.check(not strip.clipped, f"{lcid}: the tab labels fit ({strip.tip!r})")
    for tab in [2, 3, 4, 5, 7]:
        tree = steps.open_tab(s, tab, tree)
        for c in tree.find_all(shown=True):
            if not c.clipped:
                continue
            e2e.check(c.tip != "", f"{lcid} tab {tab}: {c.path} is cut and shows no tooltip")
            if c.text:
                e2e.check(c.text in c.tip, f"{lcid} tab {tab}: {c.path} cuts {c.text!r}, tooltip {c.tip!r}")
        e2e.screenshot(s, f"{lcid}-tab{tab}")


def test_every_tab_in_ukrainian(s):
    check_language(s, 1058)


def test_every_tab_in_japanese(s):
    check_language(s, 1041)


if __name__ == "__main__":
    e2e.main(globals())
