#!/usr/bin/env python3
"""Lists every include in app/ and host/ that goes against the layers' directions.

    check_layer_includes.py [--source-dir DIR]

Layers only point down: shell -> ui -> net -> core, with i18n beside core (i18n itself uses
only core's logging). Two folders below a layer are libraries of their own with narrower sight:
ui/session (the desktop-session services a process without a display runs) sees only core, and
the shell outside shell/interface (what a process without a display loads) sees of the ui layer
only ui/session. The host sees the shell's entries (with and without a window), core's channel,
logging and time, and core's media content check (so that its file opener refuses exactly what
the media-file index refuses).
Includes are read as the build reads them: "core/..." and the like from the layer roots
below app/, anything else from the including file's own folder (or, in host/, from host/).
Prints one line per violation and exits with 1 when there is any, 0 otherwise.
"""

import argparse
import re
import sys
from pathlib import Path

# What each layer of app/ may include, by the layer of the included path. A layer is a folder of
# app/, or a folder below one that is a library of its own; a path belongs to the deepest layer
# it lies in (ui/session/PowerEvents.h to ui/session, ui/window/AppExit.h to ui).
ALLOWED = {
    "core": {"core", "i18n"},
    "i18n": {"i18n"},
    "net": {"net", "core", "i18n"},
    "ui/session": {"ui/session", "core", "i18n"},
    "ui": {"ui", "ui/session", "net", "core", "i18n"},
    "shell": {"shell", "ui/session", "net", "core", "i18n"},
    "shell/interface": {"shell/interface", "shell", "ui", "ui/session", "net", "core", "i18n"},
}
# Narrower allowances, as path prefixes, for includes a folder may make beyond its own layer.
ALLOWED_PREFIXES = {
    "i18n": ("core/logging/",),
    "host": ("shell/AppEntry.h", "shell/interface/InterfaceEntry.h", "core/channel/", "core/logging/", "core/time/",
             "core/media/MediaFileContent.h"),
}
LAYERS = set(ALLOWED)
TOP_LAYERS = {layer.split("/", 1)[0] for layer in LAYERS}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCES = (".h", ".hpp", ".cpp")


def layer_of(path):
    """The deepest layer that `path` (relative to app/) lies in, or None."""
    found = None
    for layer in LAYERS:
        if path.startswith(layer + "/") and (found is None or len(layer) > len(found)):
            found = layer
    return found


def allowed_text(folder):
    parts = sorted(ALLOWED.get(folder, set()) - {folder})
    parts += [prefix.rstrip("/") for prefix in ALLOWED_PREFIXES.get(folder, ())]
    return ", ".join(parts) if parts else "nothing beyond itself"


def check_file(path, folder, root, host_root):
    """Violations of one source file of `folder` (a layer of app/, or "host")."""
    problems = []
    for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
        match = INCLUDE.match(line)
        if not match:
            continue
        included = match.group(1)
        first = included.split("/", 1)[0]
        local = (path.parent / included).is_file() or (host_root is not None and (host_root / included).is_file())
        if first not in TOP_LAYERS and local:
            continue
        where = f"{path.relative_to(root)}:{number}"
        if first not in TOP_LAYERS:
            problems.append(f"{where}: {included} is neither beside the file nor below a layer of app/")
            continue
        if folder in ALLOWED and layer_of(included) in ALLOWED[folder]:
            continue
        if any(included == prefix or (prefix.endswith("/") and included.startswith(prefix))
               for prefix in ALLOWED_PREFIXES.get(folder, ())):
            continue
        problems.append(f"{where}: {folder} may not include {included} ({folder} sees {allowed_text(folder)})")
    return problems


def check_tree(root):
    problems = []
    app = root / "app"
    for layer_dir in sorted(p for p in app.iterdir() if p.is_dir()) if app.is_dir() else []:
        if layer_dir.name not in TOP_LAYERS:
            problems.append(f"app/{layer_dir.name}: a folder of app/ that is no layer; name it in ALLOWED")
            continue
        for path in sorted(layer_dir.rglob("*")):
            if path.suffix in SOURCES:
                problems += check_file(path, layer_of(path.relative_to(app).as_posix()), root, None)
    host = root / "host"
    if host.is_dir():
        for path in sorted(host.rglob("*")):
            if path.suffix in SOURCES:
                problems += check_file(path, "host", root, host)
    return problems


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source-dir", type=Path, default=Path(__file__).resolve().parents[2])
    arguments = parser.parse_args(argv)
    problems = check_tree(arguments.source_dir)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) against the layers' directions", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
