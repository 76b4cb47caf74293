#!/usr/bin/env python3
"""Checks the layers of src/ by its #include lines: each folder may include only the folders and
libraries its layer allows (docs/architecture.md, "Layers"). Prints every forbidden include as
"file:line: FOLDER includes TARGET (rule)" and exits 1 when there is one, 0 otherwise.

usage: check_layers.py SRC_DIR [--qt-widgets-dir DIR] [--expect FILE]

With --expect, the check is itself checked: it passes (exit 0) only when it finds exactly the
forbidden includes FILE lists, one "src/PATH:LINE: FOLDER includes TARGET" a line.
"""

import argparse
import glob
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')

PORTS = "platform"  # the ports: the headers directly in src/platform/
# Parts that several adapters share: Linux process facts, Qt's timers, clock and presence pulse.
SHARED_ADAPTER_PARTS = ("platform/linux", "platform/qt")
ADAPTERS = ("platform/http", "platform/keyring", "platform/wayland", "platform/kwin", "platform/gnome",
            "platform/x11", "platform/win32") + SHARED_ADAPTER_PARTS
FOLDERS = ("app/startup", "app", "store", "sync", "tracking", "ui/widgets", "ui", "entry") + ADAPTERS

# Which project folders each folder may include, besides itself (layers 1 to 6, each over those above).
ALLOWED = {
    PORTS: set(),
    "app": {PORTS},
    "store": {PORTS, "app"},
    "sync": {PORTS, "app", "store"},
    "tracking": {PORTS, "app", "store"},
    "app/startup": {PORTS, "app", "store", "sync", "tracking"},
    "ui": {PORTS, "app", "store", "sync", "tracking", "app/startup"},
    "ui/widgets": {PORTS, "app", "store", "sync", "tracking", "app/startup", "ui"},
    "entry": {PORTS, "app", "store", "sync", "tracking", "app/startup", "ui", "ui/widgets", *ADAPTERS},
    **{adapter: {PORTS, *SHARED_ADAPTER_PARTS} for adapter in ADAPTERS},
    # The desktops of KDE Plasma and GNOME are Wayland sessions: their adapters reach the compositor
    # through the Wayland adapter's link and idle presence.
    "platform/kwin": {PORTS, *SHARED_ADAPTER_PARTS, "platform/wayland"},
    "platform/gnome": {PORTS, *SHARED_ADAPTER_PARTS, "platform/wayland"},
}

# Outside libraries that only one place may use: (name, how its headers start, folders that may).
LIBRARIES = (
    ("Qt Widgets", None, {"ui/widgets", "entry"}),  # the entry makes the QApplication
    ("XCB / Xlib", ("xcb/", "X11/"), {"platform/x11"}),
    ("libwayland", ("wayland-", "wlr-", "ext-idle-", "idle-client"), {"platform/wayland"}),
    ("libcurl", ("curl/",), {"platform/http"}),
    ("SQLite", ("sqlite3.h",), {"store"}),
    ("libsodium", ("sodium.h", "sodium/"), {"store"}),
    ("QtKeychain", ("qt6keychain/", "qtkeychain/"), {"platform/keyring"}),
    ("Win32 API", ("windows.h", "dpapi.h", "wincrypt.h", "io.h"), {"platform/win32", "entry"}),
)


def folder_of(relative):
    """The layer folder of a path relative to src/ (a file or an include)."""
    directory = os.path.dirname(relative)
    if directory == "platform":
        return PORTS
    for folder in FOLDERS:
        if directory == folder or directory.startswith(folder + "/"):
            return folder
    return None


def widgets_headers(widgets_dir):
    """The headers of Qt Widgets, without those it only forwards to Qt Gui or Qt Core (qaction.h)."""
    names = set(os.listdir(widgets_dir))
    for sibling in ("QtGui", "QtCore"):
        other = os.path.join(os.path.dirname(os.path.normpath(widgets_dir)), sibling)
        if os.path.isdir(other):
            names -= set(os.listdir(other))
    return names


def library_of(include, widgets):
    if include.startswith("QtWidgets/") or include in widgets:
        return LIBRARIES[0]
    for library in LIBRARIES[1:]:
        if include.startswith(library[1]):
            return library
    return None


def check(src, widgets):
    problems = []
    for root, directories, files in os.walk(src):
        directories.sort()
        for name in sorted(files):
            if not name.endswith((".h", ".hpp", ".cpp")):
                continue
            path = os.path.join(root, name)
            relative = os.path.relpath(path, src)
            folder = folder_of(relative)
            if folder is None:
                continue
            with open(path, encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    include = match.group(2)
                    target = folder_of(include) if os.path.exists(os.path.join(src, include)) else None
                    where = f"{os.path.relpath(path, os.path.dirname(os.path.normpath(src)))}:{number}"
                    if target is not None and target != folder and target not in ALLOWED[folder]:
                        rule = ("an adapter is included only by the entry and its own folder"
                                if target in ADAPTERS else f"{folder} sits below {target}")
                        problems.append(f"{where}: {folder} includes {include} ({rule})")
                    library = library_of(include, widgets)
                    if library is not None and folder not in library[2]:
                        allowed = ", ".join(sorted(library[2]))
                        problems.append(f"{where}: {folder} includes {include} ({library[0]} only in {allowed})")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("src")
    parser.add_argument("--qt-widgets-dir", action="append", default=[],
                        help="a folder of Qt Widgets headers (<QLabel> and the like); may be repeated")
    parser.add_argument("--expect", help="a file of the forbidden includes the check must find")
    arguments = parser.parse_args()
    widgets = set()
    for directory in arguments.qt_widgets_dir:
        widgets |= widgets_headers(directory)
    if not widgets:
        for directory in glob.glob("/usr/include/*/qt6/QtWidgets") + glob.glob("/usr/include/qt6/QtWidgets"):
            widgets |= widgets_headers(directory)
    if not widgets:
        print("no Qt Widgets headers found: pass --qt-widgets-dir", file=sys.stderr)
        return 2
    problems = check(arguments.src, widgets)
    for problem in problems:
        print(problem)
    print(f"{len(problems)} forbidden include(s)" if problems else "layers kept")
    if arguments.expect:
        with open(arguments.expect, encoding="utf-8") as listing:
            expected = sorted(line.strip() for line in listing if line.strip() and not line.startswith("#"))
        found = sorted(problem.split(" (")[0] for problem in problems)
        for line in sorted(set(expected) - set(found)):
            print(f"not found: {line}")
        for line in sorted(set(found) - set(expected)):
            print(f"not expected: {line}")
        return 0 if found == expected else 1
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
