#!/usr/bin/env python3
"""Acknowledged settings survive the end of the program: a setting handed to
the running window and answered is on the mouse, whether the program is then
asked to quit at once or killed at a random moment, and the next start does
not read over it. Each script run prints its figures."""

import os
import random
import re
import signal
import time

import orvane_e2e as e2e
import steps

# A few rounds by default; the full 20 with ORVANE_SLOW_TESTS=1 (or any
# number with ORVANE_E2E_ROUNDS).
ROUNDS = int(os.environ.get("ORVANE_E2E_ROUNDS", "20" if os.environ.get("ORVANE_SLOW_TESTS") == "1" else "3"))
SLEEP_CHOICES = (1, 2, 3, 5, 10, 20, 30)


def first_mouse_power(s):
    """Sleep and button response of the first simulated mouse, as --list reads
    it from the mouse (no instance may run)."""
    listed = s.run("--simulate", "--list", timeout=20)
    e2e.check(listed.returncode == 0, f"--list ends with 0: {listed.stderr}")
    m = re.search(r"power options: sleep (\d+), close light \d+, button response (\d+)", listed.stdout)
    e2e.check(m is not None, f"--list shows the power options: {listed.stdout}")
    return int(m.group(1)), int(m.group(2))


def start_with_mouse(s):
    steps.start_demo(s)
    steps.home_with_mouse(s)
    return s.procs[-1]


def wait_end(proc, what, timeout=15):
    e2e.wait_until(lambda: proc.poll() is not None, what, timeout=timeout)


def test_set_then_quit_at_once_keeps_every_value(s):
    rng = random.Random(25)
    kept = 0
    for round_ in range(ROUNDS):
        proc = start_with_mouse(s)
        sleep, response = rng.choice(SLEEP_CHOICES), rng.randrange(0, 21)
        done = s.run("--simulate", "--set", f"sleep={sleep}", "--set", f"response={response}")
        e2e.check(done.returncode == 0, f"round {round_}: the handed-over --set ends with 0: {done.stderr}")
        quit_ = s.run("--post", "1691", "0", "610")
        e2e.check(quit_.returncode == 0, f"round {round_}: --post ends with 0: {quit_.stderr}")
        wait_end(proc, f"round {round_}: the program to end")
        e2e.check(proc.returncode == 0, f"round {round_}: the program ends with 0, not {proc.returncode}")
        got = first_mouse_power(s)
        if got == (sleep, response):
            kept += 1
        else:
            print(f"round {round_}: set sleep {sleep}, response {response}; the mouse holds {got}")
    print(f"FIGURES quit: {kept} of {ROUNDS} acknowledged settings on the mouse after an immediate quit")
    e2e.check(kept == ROUNDS, f"{ROUNDS - kept} of {ROUNDS} acknowledged settings were lost")


def test_kill_at_a_random_moment_loses_no_acknowledged_value(s):
    rng = random.Random(9)
    acknowledged = kept = 0
    last = None
    for round_ in range(ROUNDS):
        proc = start_with_mouse(s)
        sleep, response = rng.choice(SLEEP_CHOICES), rng.randrange(0, 21)
        # The command runs while the kill may come at any moment around it.
        client = s.start("--simulate", "--set", f"sleep={sleep}", "--set", f"response={response}")
        time.sleep(rng.uniform(0.0, 0.15))
        proc.send_signal(signal.SIGKILL)
        wait_end(proc, f"round {round_}: the killed program to end")
        wait_end(client, f"round {round_}: the command to end", timeout=30)
        if client.returncode == 0:
            acknowledged += 1
            last = (sleep, response)
        # The next start connects and, after the kill, must not read over
        # what was acknowledged: it writes the profile back.
        proc = start_with_mouse(s)
        # Quitting waits for the connection's jobs, the write-back among them.
        s.run("--post", "1691", "0", "610")
        wait_end(proc, f"round {round_}: the program to quit")
        if last is not None and client.returncode == 0:
            got = first_mouse_power(s)
            if got == last:
                kept += 1
            else:
                print(f"round {round_}: acknowledged sleep {last[0]}, response {last[1]}; the mouse holds {got}")
    print(f"FIGURES kill: {kept} of {acknowledged} acknowledged settings on the mouse after a kill -9 "
          f"({ROUNDS} kills, {ROUNDS - acknowledged} before the answer)")
    e2e.check(kept == acknowledged, f"{acknowledged - kept} of {acknowledged} acknowledged settings were lost")


if __name__ == "__main__":
    e2e.main(globals())
