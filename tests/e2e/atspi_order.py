#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The window TITLE of the application APP as a screen reader walks it (AT-SPI, the desktop's
# accessibility bus): its controls in the order of the accessibility tree, one a line, as
# "role<TAB>name<TAB>x y width height", and then whether that is the order the window shows
# them in, top to bottom and left to right, each label just before the field it names (by
# the relation a buddy gives, or by its name).
# Containers without a name (panels, fillers) are walked, not listed; a menu bar is listed
# whole. Exits 1 with the first fault found, 2 when the window is not there.
# Usage: atspi_order.py APP TITLE
import sys

import pyatspi

WALKED = (pyatspi.ROLE_FILLER, pyatspi.ROLE_PANEL, pyatspi.ROLE_FRAME, pyatspi.ROLE_SCROLL_PANE,
          pyatspi.ROLE_VIEWPORT, pyatspi.ROLE_GROUPING)
SHOWN_WHOLE = (pyatspi.ROLE_MENU_BAR,)
misplaced = []


class Control:
    def __init__(self, node):
        self.node = node
        self.role = node.getRoleName()
        self.name = node.name or ""
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        self.x, self.y, self.width, self.height = box.x, box.y, box.width, box.height
        self.labelled_by = [r.getTarget(i) for r in node.getRelationSet()
                            if r.getRelationType() == pyatspi.RELATION_LABELLED_BY
                            for i in range(r.getNTargets())]

    def line(self):
        return f"{self.role}\t{self.name}\t{self.x} {self.y} {self.width} {self.height}"


def walk(node, found, depth=0):
    if node is None or depth > 40:
        return
    state = node.getState()
    if not state.contains(pyatspi.STATE_SHOWING):
        return
    role = node.getRole()
    if depth > 0 and (role not in WALKED or node.name):
        found.append(Control(node))
    if role in SHOWN_WHOLE:
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        # A reader that moves on from a control asks where it stands among its siblings.
        if child is not None and child.getIndexInParent() != i:
            misplaced.append(f"'{child.name or child.getRoleName()}' is child {i} but says it is {child.getIndexInParent()}")
        walk(child, found, depth + 1)


# a reads before b: a's line is above b's (their middles further apart than half the lower
# of the two), or on the same line and to the left.
def reads_before(a, b):
    apart = (b.y + b.height / 2) - (a.y + a.height / 2)
    if abs(apart) > min(a.height, b.height) / 2:
        return apart > 0
    return a.x < b.x


def faults(controls):
    if misplaced:
        return misplaced[0]
    for i, a in enumerate(controls):
        for b in controls[i + 1:]:
            if reads_before(b, a):
                return f"'{b.name or b.role}' comes after '{a.name or a.role}' but reads before it"
    # A field's label: the one it is labelled by, or else the label of its name.
    labels = {c.name: c for c in controls if c.role == "label"}
    for i, c in enumerate(controls):
        if c.role == "label":
            continue
        named = [labels[c.name].node] if c.name in labels else []
        for label in c.labelled_by or named:
            if i == 0 or controls[i - 1].node != label:
                return f"the {c.role} '{c.name}' does not come just after its label '{label.name}'"
    return None


def main():
    app, title = sys.argv[1], sys.argv[2]
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        child = desktop.getChildAtIndex(i)
        if child is None or child.name != app:
            continue
        for j in range(child.childCount):
            window = child.getChildAtIndex(j)
            if window is not None and window.name == title:
                controls = []
                walk(window, controls)
                for c in controls:
                    print(c.line())
                fault = faults(controls)
                if fault:
                    print(fault, file=sys.stderr)
                    return 1
                return 0
    print(f"no window '{title}' of '{app}'", file=sys.stderr)
    return 2


sys.exit(main())
