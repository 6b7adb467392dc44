#!/usr/bin/env python3
"""Every model of the catalog, one after the other in one run, as a person
with all of them plugged in would: picked with the home page's arrows, read
into its own database, shown with its own tabs and report rates, and changed
on each of its pages (a DPI stage, the report rate, a button's function, the
light mode where it has lights). Each change must reach that model's
database and that mouse (its state file and `--simulate --list`), while the
other mice keep what they hold, their colours included."""

import os
import xml.etree.ElementTree as ET

import orvane_e2e as e2e
import steps

KEY_TAB, DPI_TAB, LIGHT_TAB, PERFORMANCE_TAB = 2, 3, 5, 7
DPI_STAGE, DPI_VALUE = 2, 1600   # a value every sensor holds exactly
RATE, RATE_CODE = "250Hz", 4     # offered by every model; no mouse starts there
DPI_UP, DPI_UP_SLOT, FN_DPI = 1, (0x50, 0x02, 0x00), 5
KEY_ROW = 3                      # neither the left button nor the row the page starts on
RATE_HZ = {1: 1000, 2: 500, 4: 250, 8: 125, 16: 2000, 32: 4000, 64: 8000}


def catalog_models(bin_dir):
    """The models of config.xml beside the program, in the home page's order:
    (device type, name, database file, has lighting)."""
    root = ET.parse(os.path.join(bin_dir, "config.xml")).getroot()
    models = []
    for mouse in root.iter("mouse"):
        attr = mouse.get("device_attr")
        description = ET.parse(os.path.join(bin_dir, "device", attr + ".xml")).getroot()
        menu = description.find("menu")
        models.append((int(mouse.get("device_type")), mouse.get("name"), attr + "_data.db",
                       menu is not None and menu.get("light") == "1"))
    return models


def listed_mice(s):
    """`orvane --simulate --list`, by mouse name: the lines of its settings."""
    run = s.run("--simulate", "--list", timeout=30)
    e2e.check(run.returncode == 0, f"--list ended with {run.returncode}: {run.stderr}")
    # A mouse by cable and by receiver has a heading line for each, then its
    # settings once.
    mice, headings, settings = {}, [], False
    for line in run.stdout.splitlines():
        if line.startswith("    ") and headings:
            settings = True
            for heading in headings:
                mice[heading].append(line.strip())
        elif line.strip():
            if settings:
                headings, settings = [], False
            headings.append(line.strip())
            mice[line.strip()] = []
    return mice


def listed(s, name):
    """The --list lines of the mouse whose heading names the model."""
    found = [lines for heading, lines in listed_mice(s).items() if name in heading]
    e2e.check(len(found) >= 1, f"--list shows no {name}")
    return "\n".join(found[0])


def pick(s, index):
    """Steps the home page's arrows to the model at index and clicks it."""
    tree = steps.home_with_mouse(s)
    for _ in range(8):
        if tree.find(path=steps.DEVICE_LIST).selected() == index:
            break
        steps.step_mouse(s, steps.NEXT)
        tree = e2e.inspect(s)
    e2e.check(tree.find(path=steps.DEVICE_LIST).selected() == index, f"the arrows never showed mouse {index}")
    return steps.pick_mouse(s)


def go_home(s):
    notice_gone(s)
    return steps.open_tab(s, 1)


def notice_gone(s):
    """The saving notice lies over the middle of the window for two seconds
    after a change; the next click waits until it has gone."""
    e2e.wait_until(lambda: not e2e.windows(s, "SaveWait"), "the saving notice to go")


def others_unchanged(s, before, picked):
    now = steps.simulated_mice(s)
    for device_type, state in before.items():
        if device_type == picked:
            continue
        e2e.check(now.get(device_type) == state,
                  f"mouse {device_type} changed while mouse {picked} was edited:\n{state}\n{now.get(device_type)}")


def test_every_model_is_read_shown_and_written_as_itself(s):
    models = catalog_models(s.bin_dir)
    e2e.check(len(models) >= 3, f"the catalog lists {len(models)} models")
    steps.start_demo(s)
    for index, (device_type, name, db, lighting) in enumerate(models):
        before = steps.simulated_mice(s)
        tree = pick(s, index)
        e2e.wait_until(lambda: db in e2e.databases(s), f"{db}, the database of {name}")
        profile = steps.settled_profile(s, db)
        e2e.check(e2e.query(s, db, "SELECT COUNT(*) FROM t_profile_data")[0][0] > 0, f"{db} has no profiles")

        # Read from this mouse: the profile holds what the mouse lists.
        mouse = listed(s, name)
        stages = [int(v.split()[0]) for v in mouse.split("DPI stages: ")[1].split("\n")[0].split(", ")]
        for stage, value in enumerate(stages):
            e2e.check(profile[f"dpi_group{stage}_value"] == str(value),
                      f"{name}: stage {stage} stored {profile[f'dpi_group{stage}_value']}, the mouse holds {value}")
        hz = RATE_HZ[int(profile["report_rate"])]
        e2e.check(f"report rate {hz} Hz" in mouse, f"{name}: stored {hz} Hz, the mouse lists:\n{mouse}")

        # Its own tabs: the lighting tab only with lights.
        strip = tree.find(cls="MTabCtrl", shown=True)
        e2e.check((LIGHT_TAB in strip.tabs()) == lighting, f"{name}: tabs {sorted(strip.tabs())}")

        # Its own report rates, the one it holds selected.
        tree = steps.open_tab(s, PERFORMANCE_TAB, tree)
        rates = tree.find(cls="ReporteCtrl", shown=True)
        e2e.check(rates.selected() == steps.RATE_TITLES.index(f"{hz}Hz"),
                  f"{name}: the {hz} Hz card is not the selected one ({rates.state})")
        e2e.screenshot(s, f"model{device_type}-performance")
        steps.pick_report_rate(s, RATE)
        e2e.wait_until(lambda: e2e.config_value(s, db, 1, "report_rate") == str(RATE_CODE), f"{name}: {RATE} stored")
        e2e.wait_until(lambda: steps.mouse_setting(s, "report_rate", device_type) == [RATE_CODE],
                       f"{name}: the mouse to report at {RATE}")

        # A DPI stage typed on the DPI page.
        notice_gone(s)
        steps.open_tab(s, DPI_TAB)
        steps.type_dpi_stage(s, DPI_STAGE, DPI_VALUE)
        e2e.wait_until(lambda: e2e.config_value(s, db, 1, f"dpi_group{DPI_STAGE}_value") == str(DPI_VALUE),
                       f"{name}: stage {DPI_STAGE} stored as {DPI_VALUE}")
        e2e.wait_until(lambda: f"{DPI_VALUE} " in listed(s, name).split("DPI stages: ")[1].split(", ")[DPI_STAGE] + " ",
                       f"{name}: the mouse to hold {DPI_VALUE} at stage {DPI_STAGE}")
        colours = [e2e.config_value(s, db, 1, f"dpi_group{i}_rgb") for i in range(6)]
        e2e.check(steps.mouse_setting(s, "dpi_rgb", device_type) == [int(c) for c in colours],
                  f"{name}: the mouse's stage colours {steps.mouse_setting(s, 'dpi_rgb', device_type)} are not the "
                  f"stored {colours}")
        e2e.screenshot(s, f"model{device_type}-dpi")

        # A button's function on the key page.
        notice_gone(s)
        tree = steps.open_tab(s, KEY_TAB)
        tree, _ = steps.select_key_row(s, KEY_ROW, tree)
        tree = steps.pick_from_combo(s, steps.DPI_BOX, DPI_UP, tree)
        e2e.wait_until(lambda: [r for r in steps.key_record(s, db) if r["macro_type"] == FN_DPI],
                       f"{name}: the button's DPI + record")
        code = [r for r in steps.key_record(s, db) if r["macro_type"] == FN_DPI][0]["key_code"]
        e2e.wait_until(lambda: steps.mice_slots(s)[device_type]["key_slots"][code] == DPI_UP_SLOT,
                       f"{name}: slot {code} of the mouse to hold DPI +")

        # The light mode, where the model has lights.
        if lighting:
            notice_gone(s)
            tree = steps.open_tab(s, LIGHT_TAB)
            combo = tree.find(cls="MComboBox", shown=True)
            modes = [m for (m,) in e2e.query(s, db, "SELECT mode FROM t_light_data WHERE profile = 1 ORDER BY light_id")]
            row = 2
            e2e.check(len(modes) > row, f"{name}: light modes {modes}")
            steps.pick_combo_item(s, combo, row)
            e2e.wait_until(lambda: e2e.query(s, db, "SELECT mode FROM t_light_data WHERE profile = 1 AND status = 1")
                           == [(modes[row],)], f"{name}: mode {modes[row]} current in the profile")
            e2e.wait_until(lambda: (steps.mouse_setting(s, "light", device_type) or [None])[0] == modes[row],
                           f"{name}: the mouse to light in mode {modes[row]}")
            e2e.screenshot(s, f"model{device_type}-lighting")

        others_unchanged(s, before, device_type)
        go_home(s)

    # Each model's database holds its own changes and only those.
    for device_type, name, db, _ in models:
        e2e.check(e2e.config_value(s, db, 1, "report_rate") == str(RATE_CODE), f"{name}: report rate lost")
        e2e.check(e2e.config_value(s, db, 1, f"dpi_group{DPI_STAGE}_value") == str(DPI_VALUE), f"{name}: DPI lost")


def test_a_model_without_the_last_tab_opens_on_its_first(s):
    models = catalog_models(s.bin_dir)
    lit = [i for i, m in enumerate(models) if m[3]]
    dark = [i for i, m in enumerate(models) if not m[3]]
    if not lit or not dark:
        raise e2e.Skipped("the catalog needs a model with lights and one without")
    steps.start_demo(s)
    pick(s, lit[0])
    steps.open_tab(s, LIGHT_TAB)
    go_home(s)
    tree = pick(s, dark[0])
    strip = tree.find(cls="MTabCtrl", shown=True)
    e2e.check(strip is not None and strip.selected() not in (None, 0), f"the tabs show home: {strip}")
    e2e.check(not tree.find(path=str(steps.TAB_PAGES[1])).shown, "the home page is still shown")
    e2e.screenshot(s, "first-tab")


if __name__ == "__main__":
    e2e.main(globals())
