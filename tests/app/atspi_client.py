#!/usr/bin/python3
"""Reads the running Sorvane window over AT-SPI, as a screen reader does.

usage: atspi_client.py EXPECTED_GRID [--tree]

EXPECTED_GRID is the output of `sorvane-list` over the same queue: the
header row, one line per job (cells separated by TAB), a "#" line. The
client finds the window's table "Jobs" and checks its row count, its nine
column headers and every job's cells against it; then selects a row through
AT-SPI, clicks a cell where AT-SPI places it and presses Down (xdotool), and
reads the selection back each time.
--tree prints the window's accessible tree on the way (tables: their size,
headers and first rows only). Exit status 0 when all holds, 1 otherwise.
"""
import subprocess
import sys
import time

import pyatspi

TIMEOUT = 15.0


def decode_cell(raw):
    """A cell's bytes as the grid paints them: UTF-8, else Windows-1252."""
    try:
        return raw.decode("utf-8")
    except UnicodeDecodeError:
        out = []
        for b in raw:
            try:
                out.append(bytes([b]).decode("cp1252"))
            except UnicodeDecodeError:
                out.append(chr(b))
        return "".join(out)


def read_expected(path):
    with open(path, "rb") as f:
        lines = [l.rstrip(b"\r\n") for l in f]
    rows = [[decode_cell(c) for c in l.split(b"\t")] for l in lines if l and not l.startswith(b"#")]
    return rows[0], rows[1:]


def until(what, probe, timeout=TIMEOUT):
    """probe() until it gives something true; fails with `what` at the end."""
    end = time.monotonic() + timeout
    while True:
        try:
            value = probe()
        except Exception:  # the bus or the object may not be there yet
            value = None
        if value:
            return value
        if time.monotonic() > end:
            fail(what)
        time.sleep(0.2)


def fail(what):
    print("FAIL: " + what, file=sys.stderr)
    sys.exit(1)


def find_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name.lower() == "sorvane":
            return app
    return None


def walk(node, depth, visit):
    """Breadth of the tree without entering tables, whose children are
    every cell."""
    visit(node, depth)
    if node.getRole() == pyatspi.ROLE_TABLE:
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1, visit)


def print_tree(app):
    def visit(node, depth):
        line = "  " * depth + f"[{node.getRoleName()}] {node.name!r}"
        if node.description:
            line += f" ({node.description})"
        print(line)
        if node.getRole() != pyatspi.ROLE_TABLE:
            return
        table = node.queryTable()
        print("  " * depth + f"  rows {table.nRows}, columns {table.nColumns}")
        heads = [table.getColumnHeader(c).name for c in range(table.nColumns)]
        print("  " * depth + "  headers: " + " | ".join(heads))
        for r in range(min(3, table.nRows)):
            cells = [table.getAccessibleAt(r, c).name for c in range(table.nColumns)]
            print("  " * depth + f"  row {r} ({table.getRowDescription(r)}): " + " | ".join(cells))

    walk(app, 0, visit)


def find_table(app):
    found = []

    def visit(node, depth):
        if node.getRole() == pyatspi.ROLE_TABLE and node.name == "Jobs":
            found.append(node)

    walk(app, 0, visit)
    return found[0] if found else None


def check_table(table_acc, headers, jobs):
    table = table_acc.queryTable()
    if table.nRows != len(jobs):
        fail(f"{table.nRows} rows, {len(jobs)} jobs")
    # The N° column is the row header; the nine others are the table's.
    want_heads = headers[1:]
    heads = [table.getColumnHeader(c).name for c in range(table.nColumns)]
    if heads != want_heads:
        fail(f"headers {heads}, expected {want_heads}")
    by_name = {job[1]: job for job in jobs}
    seen = set()
    for r in range(table.nRows):
        cells = [table.getAccessibleAt(r, c).name for c in range(table.nColumns)]
        job = by_name.get(cells[0])
        if job is None:
            fail(f"row {r} names {cells[0]!r}, no such job")
        if cells != job[1:]:
            fail(f"row {r}: {cells}, expected {job[1:]}")
        seen.add(cells[0])
    if len(seen) != len(jobs):
        fail(f"{len(seen)} distinct jobs in the table, {len(jobs)} listed")
    print(f"table Jobs: {table.nRows} rows, headers and cells as listed")
    return table


def selected_rows(table):
    return list(table.getSelectedRows())


def check_selection(table_acc, table):
    if not table.addRowSelection(4):
        fail("addRowSelection(4) refused")
    until("row 4 selected through AT-SPI", lambda: selected_rows(table) == [4])
    print(f"selected through AT-SPI: row 4 ({table.getAccessibleAt(4, 0).name})")
    # The pointer, where AT-SPI says the cell is on the screen, then a key.
    box = table.getAccessibleAt(2, 0).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    x, y = box.x + box.width // 2, box.y + box.height // 2
    subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "1"], check=True)
    until(f"row 2 selected by a click at {x},{y} (now {selected_rows(table)})",
          lambda: selected_rows(table) == [2])
    until("the grid has the focus", lambda: table_acc.getState().contains(pyatspi.STATE_FOCUSED))
    subprocess.run(["xdotool", "key", "Down"], check=True)
    until(f"row 3 selected after Down (now {selected_rows(table)})",
          lambda: selected_rows(table) == [3])
    cell = table.getAccessibleAt(3, 0)
    if not cell.getState().contains(pyatspi.STATE_SELECTED):
        fail("the selected row's cell does not say so")
    if not cell.getState().contains(pyatspi.STATE_FOCUSED):
        fail("the current cell does not say it has the focus")
    print(f"selected by a click and the Down key: row 3 ({cell.name})")


def main():
    if len(sys.argv) < 2:
        fail(__doc__)
    headers, jobs = read_expected(sys.argv[1])
    app = until("the application Sorvane on the accessibility bus", find_app)
    table_acc = until("a table named Jobs", lambda: find_table(app))
    until(f"{len(jobs)} rows", lambda: table_acc.queryTable().nRows == len(jobs))
    if "--tree" in sys.argv:
        print_tree(app)
    table = check_table(table_acc, headers, jobs)
    check_selection(table_acc, table)
    print("PASS")


if __name__ == "__main__":
    main()
