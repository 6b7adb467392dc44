"""What a screen reader sees of the running program, through pyatspi (the
accessibility client of python3-pyatspi), for test_accessibility.py. It runs
under a Python that has pyatspi, which may not be the one running the
tests, and prints one JSON answer.

  atspi_probe.py tree [--timeout S]     the application "orvane": every object
  atspi_probe.py do ROLE NAME           the first showing object with that role
                                        and name: its action 0 ("click")
  atspi_probe.py focused                the objects that say they are focused
  atspi_probe.py set ROLE NAME VALUE     writes the object's Value.CurrentValue
                                        ("max": its maximum)

Exit code 77 when pyatspi cannot be imported.
"""

import json
import sys
import time

try:
    import pyatspi
except ImportError as error:
    print(f"pyatspi: {error}")
    sys.exit(77)

APP = "orvane"
WATCHED = {
    pyatspi.STATE_SHOWING: "showing", pyatspi.STATE_VISIBLE: "visible", pyatspi.STATE_FOCUSED: "focused",
    pyatspi.STATE_FOCUSABLE: "focusable", pyatspi.STATE_SELECTED: "selected", pyatspi.STATE_CHECKED: "checked",
    pyatspi.STATE_ENABLED: "enabled", pyatspi.STATE_SENSITIVE: "sensitive", pyatspi.STATE_ACTIVE: "active",
}


def application(timeout):
    """The program on the desktop, once it has a window."""
    deadline = time.monotonic() + timeout
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == APP and app.childCount > 0:
                return app
        if time.monotonic() >= deadline:
            return None
        time.sleep(0.2)


def describe(obj, path):
    states = obj.getState()
    node = {"path": path, "role": obj.getRoleName(), "name": obj.name or "",
            "states": sorted(name for state, name in WATCHED.items() if states.contains(state))}
    try:
        e = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        node["rect"] = [e.x, e.y, e.width, e.height]
    except NotImplementedError:
        node["rect"] = None
    try:
        node["actions"] = [obj.queryAction().getName(i) for i in range(obj.queryAction().nActions)]
    except NotImplementedError:
        node["actions"] = []
    return node


def walk(obj, path=(), depth=0):
    if obj is None or depth > 12:
        return []
    nodes = [describe(obj, list(path))]
    for i in range(obj.childCount):
        nodes += walk(obj.getChildAtIndex(i), path + (i,), depth + 1)
    return nodes


def find(obj, role, name, depth=0):
    if obj is None or depth > 12:
        return None
    if obj.getRoleName() == role and obj.name == name and obj.getState().contains(pyatspi.STATE_SHOWING):
        return obj
    for i in range(obj.childCount):
        found = find(obj.getChildAtIndex(i), role, name, depth + 1)
        if found is not None:
            return found
    return None


def main():
    args = sys.argv[1:]
    timeout = 20.0
    if "--timeout" in args:
        at = args.index("--timeout")
        timeout = float(args[at + 1])
        del args[at:at + 2]
    app = application(timeout)
    if app is None:
        print(json.dumps({"listed": False}))
        return
    command = args[0] if args else "tree"
    if command == "tree":
        print(json.dumps({"listed": True, "nodes": walk(app)}))
    elif command == "do":
        target = find(app, args[1], args[2])
        done = bool(target.queryAction().doAction(0)) if target is not None else False
        print(json.dumps({"listed": True, "found": target is not None, "done": done}))
    elif command == "set":
        target = find(app, args[1], args[2])
        answer = {"listed": True, "found": target is not None, "done": False}
        if target is not None:
            value = target.queryValue()
            wanted = value.maximumValue if args[3] == "max" else float(args[3])
            answer.update(wanted=wanted, minimum=value.minimumValue, maximum=value.maximumValue)
            try:
                value.currentValue = wanted
                answer["done"] = True
            except Exception as error:  # the bus's refusal, as a reader gets it
                answer["error"] = str(error)
        print(json.dumps(answer))
    elif command == "focused":
        nodes = [n for n in walk(app) if "focused" in n["states"]]
        print(json.dumps({"listed": True, "nodes": nodes}))
    else:
        print(f"unknown command {command}")
        sys.exit(2)


if __name__ == "__main__":
    main()
