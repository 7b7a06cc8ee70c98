#!/usr/bin/python3
# Prints what a screen reader gets from one process through AT-SPI: every
# accessible object, one per line, indented by depth, as
#   role "name" [states] text=... table=ROWSxCOLS cells="a"|"b"|...
# Usage: atspi_tree.py PID SECONDS [WINDOW-NAME ...]
# Waits up to SECONDS for the process to show windows with all the given
# names, then prints its tree. Ends with 2 when they never appear.
import sys
import time

import pyatspi


def quoted(text):
    return '"' + text.replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r").replace('"', '\\"') + '"'


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            pass
    return None


def window_names(app):
    names = set()
    for i in range(app.childCount):
        child = app.getChildAtIndex(i)
        if child is not None:
            names.add(child.name)
    return names


STATES = [
    (pyatspi.STATE_CHECKED, "checked"),
    (pyatspi.STATE_FOCUSED, "focused"),
    (pyatspi.STATE_EDITABLE, "editable"),
    (pyatspi.STATE_SHOWING, "showing"),
]


def describe(acc):
    parts = [acc.getRoleName(), quoted(acc.name or "")]
    state = acc.getState()
    shown = [label for flag, label in STATES if state.contains(flag)]
    if shown:
        parts.append("[" + ",".join(shown) + "]")
    if acc.description:
        parts.append("description=" + quoted(acc.description))
    try:
        text = acc.queryText()
        parts.append("text=" + quoted(text.getText(0, -1)))
    except NotImplementedError:
        pass
    try:
        table = acc.queryTable()
        cells = []
        for row in range(table.nRows):
            for column in range(table.nColumns):
                cell = table.getAccessibleAt(row, column)
                cells.append(quoted(cell.name if cell is not None else "?"))
        parts.append("table=%dx%d" % (table.nRows, table.nColumns))
        parts.append("cells=" + "|".join(cells))
    except NotImplementedError:
        pass
    return " ".join(parts)


def dump(acc, depth, out):
    out.append("  " * depth + describe(acc))
    # Table cells are printed with their table.
    if acc.getRoleName() == "table":
        return
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            dump(child, depth + 1, out)


def main():
    pid = int(sys.argv[1])
    deadline = time.monotonic() + float(sys.argv[2])
    wanted = set(sys.argv[3:])
    while True:
        app = application(pid)
        if app is not None and wanted <= window_names(app):
            break
        if time.monotonic() > deadline:
            print("no application for pid %d with windows %s" % (pid, sorted(wanted)))
            if app is not None:
                print("windows: %s" % sorted(window_names(app)))
            return 2
        time.sleep(0.2)
    out = []
    dump(app, 0, out)
    print("\n".join(out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
