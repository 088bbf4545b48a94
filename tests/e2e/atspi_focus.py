#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints what a screen reader is told of the control that has the focus in the application
# named APP, as "role<TAB>name", from the desktop's accessibility bus (AT-SPI).
# Usage: atspi_focus.py APP
import sys

import pyatspi


# Every focused object, parents first: a widget whose focus goes to a child reports itself
# focused too, and so does a scroll area's viewport.
def focused(node, found, depth=0):
    if node is None or depth > 40:
        return
    try:
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            found.append(node)
        for i in range(node.childCount):
            focused(node.getChildAtIndex(i), found, depth + 1)
    except Exception:
        return


# The control itself: the deepest focused object that is no mere container.
def control(nodes):
    plain = [n for n in nodes if n.getRole() not in (pyatspi.ROLE_FILLER, pyatspi.ROLE_PANEL)]
    return (plain or nodes)[-1] if nodes else None


def main():
    app = sys.argv[1]
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        child = desktop.getChildAtIndex(i)
        if child is not None and child.name == app:
            nodes = []
            focused(child, nodes)
            node = control(nodes)
            if node is not None:
                print(f"{node.getRoleName()}\t{node.name}")
                return 0
    print("nothing focused", file=sys.stderr)
    return 1


sys.exit(main())
