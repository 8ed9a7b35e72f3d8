"""The window as a screen reader sees it: the AT-SPI tree of the running program, read with
pyatspi on the session's accessibility bus.

    screen_reader_view.py DORVANE_BINARY WORK_FOLDER

Starts the program in WORK_FOLDER/Music (drive M: is WORK_FOLDER), checks every control's role
and name, the labels' texts and the tree rows' levels, opens a subfolder with the keyboard and
runs List One over many folders, listening to the labels' name changes.
"""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

dorvane, work = sys.argv[1], sys.argv[2]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)


def wait_for(predicate, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = predicate()
        if found:
            return found
        time.sleep(0.1)
    return None


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "dorvane":
            return app
    return None


def controls(app):
    """(role, name) of every object below the window, without list rows and menu entries."""
    found = []
    for node in descendants(app):
        if node.getRole() in (pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_MENU_ITEM):
            continue
        found.append((node.getRoleName(), node.name))
    return found


def find(app, role_name, name):
    for node in descendants(app):
        if node.getRoleName() == role_name and node.name == name:
            return node
    return None


def label_names(app):
    return sorted(node.name for node in descendants(app) if node.getRole() == pyatspi.ROLE_LABEL)


def run_events_for(seconds):
    loop = GLib.MainLoop()
    GLib.timeout_add(int(seconds * 1000), loop.quit)
    loop.run()


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "50", *keys], check=True)


# M:\Music holds "R&B" and "Jazz"; "Jazz" holds the walk's many folders.
walk_folders = 150
os.makedirs(os.path.join(work, "Music", "R&B"))
for index in range(walk_folders):
    folder = os.path.join(work, "Music", "Jazz", "Album %03d" % index)
    os.makedirs(folder)
    open(os.path.join(folder, "a.mp3"), "w").close()

environment = dict(os.environ, DORVANE_DRIVES="M=" + work, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
program = subprocess.Popen([dorvane], cwd=os.path.join(work, "Music"), env=environment)
try:
    app = wait_for(lambda: application() if application() and label_names(application()) else None)
    check(app is not None, "the program never showed on the accessibility bus")
    if app is None:
        sys.exit(1)

    shown = controls(app)
    for role, name in [
        ("list", "Folders"), ("list", "MP3 files"), ("list", "Subfolders"), ("list", "All files"),
        ("combo box", "Drive"), ("text", "Run log"),
        ("push button", "List One"), ("push button", "List All"), ("check box", "Generate Files"),
    ]:
        check((role, name) in shown, "no %s named %r in %s" % (role, name, shown))
    check(label_names(app) == sorted(["M:\\Music", "M:\\Music", "2 Directories"]),
          "the labels read %s" % label_names(app))

    # The window is a frame; the drive box gives the drive as drawn as its text and its items as
    # children; a button's Alt key belongs to its press, not to taking the focus.
    check([window.getRoleName() for window in app if window is not None] == ["frame"],
          "the program's windows are %s" % [window.getRoleName() for window in app if window is not None])
    drive = find(app, "combo box", "Drive")
    if drive:
        check([item.name for item in drive] == ["m: []"], "the drive box's items are %s" % [item.name for item in drive])
        try:
            drive_text = drive.queryText().getText(0, -1)
        except NotImplementedError:
            drive_text = None
        check(drive_text == "m: []", "the drive box's text is %r" % drive_text)
    for role, name, action_name, binding in [("push button", "List One", "Press", "Alt+O"),
                                             ("push button", "List All", "Press", "Alt+A"),
                                             ("check box", "Generate Files", "Toggle", "Alt+G")]:
        control = find(app, role, name)
        actions = control.queryAction() if control else None
        bindings = {actions.getName(i): actions.getKeyBinding(i) for i in range(actions.nActions)} if actions else {}
        check(bindings.get(action_name) == binding and binding not in [key for action, key in bindings.items()
                                                                        if action != action_name],
              "%s's actions and keys are %s" % (name, bindings))

    # Each tree row tells its level and icon; the row names are the rows' texts.
    tree = find(app, "list", "Folders")
    rows = [(row.name, row.description) for row in tree] if tree else []
    check(rows == [("M:\\", "level 1, open folder"), ("Music", "level 2, current folder"),
                   ("Jazz", "level 3, closed folder"), ("R&B", "level 3, closed folder")],
          "the tree's rows read %s" % rows)

    # Qt's events name only the label, not its new text: what is counted is how often a label
    # was announced, and what is read is the text it holds once the events have come.
    names_heard = []

    def heard(event):
        if event.source.getRole() == pyatspi.ROLE_LABEL:
            names_heard.append(event.source.name)

    pyatspi.Registry.registerEventListener(heard, "object:property-change:accessible-name")

    window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Dorvane by quendrix$"],
                            capture_output=True, text=True).stdout.split()
    check(bool(window), "no window captioned Dorvane by quendrix")
    subprocess.run(["xdotool", "windowfocus", "--sync", window[0]], check=True)

    # Down to "R&B" and open it: the labels read the new folder, "&" as the label draws it.
    key("Down", "Down", "Return")
    wait_for(lambda: "0 Directories" in label_names(app))
    run_events_for(0.5)
    check(label_names(app) == sorted(["M:\\Music\\RB", "M:\\Music\\RB", "0 Directories"]),
          "after opening R&B the labels read %s" % label_names(app))
    check(len(names_heard) == 3, "opening R&B announced %s" % names_heard)

    # Back up and into Jazz, then List One over its folders: the labels are announced as the
    # window shows them, not for every folder the walk writes them.
    key("Up", "Return")
    wait_for(lambda: "2 Directories" in label_names(app))
    key("Down", "Return")
    wait_for(lambda: "%d Directories" % walk_folders in label_names(app))
    run_events_for(0.5)
    names_heard.clear()
    key("alt+o")
    finished = wait_for(lambda: "" in label_names(app), seconds=60)
    check(finished, "List One did not end: the labels read %s" % label_names(app))
    run_events_for(1.0)
    final = [name for name in label_names(app) if "Directories processed" in name]
    check(final == ["%d Directories processed, %d Files listed..." % (walk_folders, walk_folders)],
          "after List One the labels read %s" % label_names(app))
    # A walk writes cursdl and dfl for every folder; the announcements come once per pass.
    check(0 < len(names_heard) < walk_folders,
          "%d label announcements for %d folders" % (len(names_heard), walk_folders))
finally:
    program.terminate()
    program.wait(timeout=20)

sys.exit(1 if failures else 0)
