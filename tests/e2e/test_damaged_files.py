#!/usr/bin/env python3
"""The program's own data files damaged or missing, in a copy of the program
folder: one log line naming the file and what is wrong, and a message in the
window instead of blanks (a cut language file, a missing skin); a damaged
catalog makes no folder under the built-in name. Then a change the settings
database refuses, said in the window and not sent."""

import os
import shutil
import sqlite3
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import orvane_e2e as e2e  # noqa: E402
import steps  # noqa: E402

MESSAGE_BOX = "MessageBox"
PERFORMANCE_TAB = 7


def program_copy(s):
    """A copy of the program and its data in the session's folder; the
    session starts that copy from now on."""
    prog = os.path.join(s.tmp, "prog")
    os.makedirs(prog)
    for name in os.listdir(s.bin_dir):
        src = os.path.join(s.bin_dir, name)
        if name == "orvane" or name.startswith("libQelt") or name == "config.xml":
            shutil.copy2(src, os.path.join(prog, name), follow_symlinks=False)
        elif name in ("language", "device", "skins", "resources", "font"):
            shutil.copytree(src, os.path.join(prog, name), symlinks=True)
    s.bin_dir = prog
    return prog


def log_lines(s, word):
    path = os.path.join(s.data_folder(), "orvane.log")
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return [line for line in f if word in line]
    except OSError:
        return []


def message_box(s):
    """Waits for a message box and for it to be drawn (it maps before it
    paints; the screenshot is for a person to look at)."""
    e2e.wait_until(lambda: e2e.windows(s, MESSAGE_BOX), "a message box")
    time.sleep(1.0)
    return e2e.windows(s, MESSAGE_BOX)


def test_a_cut_language_file_is_said(s):
    prog = program_copy(s)
    lan = os.path.join(prog, "language", "1033.lan")
    with open(lan, "rb") as f:
        whole = f.read()
    with open(lan, "wb") as f:
        f.write(whole[: len(whole) // 2])
    s.start("--simulate")
    e2e.wait_until(lambda: log_lines(s, "1033.lan"), "the log line naming the language file")
    message_box(s)
    e2e.screenshot(s, "cut-language-file")
    lines = log_lines(s, "data file")
    e2e.check(len(lines) == 1, f"one log line, not {lines}")
    e2e.check("texts are missing" in lines[0], lines[0])


def test_missing_skins_are_said(s):
    prog = program_copy(s)
    shutil.rmtree(os.path.join(prog, "skins"))
    s.start("--simulate")
    e2e.wait_until(lambda: log_lines(s, "skins"), "the log line naming the skin folder")
    message_box(s)
    e2e.screenshot(s, "missing-skins")
    lines = log_lines(s, "data file")
    e2e.check(len(lines) == 1, f"one log line for the whole folder, not {lines}")
    e2e.check(lines[0].rstrip().endswith("missing"), lines[0])


def test_a_damaged_catalog_makes_no_folders(s):
    prog = program_copy(s)
    with open(os.path.join(prog, "config.xml"), "wb") as f:
        f.write(b"\x00garbage<config")
    proc = s.start("--simulate")
    e2e.wait_until(lambda: "config.xml" in s.program_log(), "the line naming the catalog")
    message_box(s)
    e2e.screenshot(s, "damaged-catalog")
    lines = [line for line in s.program_log().splitlines() if "data file" in line]
    e2e.check(len(lines) == 1 and "config.xml" in lines[0], f"one line naming the catalog, not {lines}")
    for folder in ("data", "config"):
        made = os.listdir(os.path.join(s.tmp, folder))
        e2e.check(made == [], f"{folder} holds {made}")
    e2e.check(proc.poll() is None, "the program keeps running")


def test_a_change_the_store_refuses_is_said_and_not_sent(s):
    steps.start_demo(s)
    tree = steps.pick_mouse(s)
    db = steps.mouse_database(s)
    steps.settled_profile(s, db)
    path = os.path.join(s.data_folder(), "db", db)
    con = sqlite3.connect(path)
    con.execute("CREATE TRIGGER injected BEFORE UPDATE ON t_configdata WHEN NEW.key = 'report_rate' "
                "BEGIN SELECT RAISE(ABORT, 'injected failure'); END")
    con.commit()
    con.close()
    before = steps.mouse_setting(s, "report_rate")
    steps.open_tab(s, PERFORMANCE_TAB, tree)
    index = steps.RATE_TITLES.index("125Hz")
    rates = e2e.inspect(s).find(cls="ReporteCtrl", shown=True)
    e2e.click_at(s, rates.x + steps.RATE_CARD_LEFT + steps.RATE_CARD_PITCH * index + steps.RATE_CARD_WIDTH // 2,
                 rates.y + rates.h // 2)
    message_box(s)
    e2e.screenshot(s, "store-refused")
    e2e.check(steps.mouse_setting(s, "report_rate") == before, "nothing was sent to the mouse")
    e2e.check(log_lines(s, "cannot be stored"), "the log says why")


if __name__ == "__main__":
    e2e.main(globals())
