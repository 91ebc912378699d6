#!/usr/bin/python3
"""Drives one instance's interface from inside its own desktop: reads its accessibility tree
(AT-SPI) and presses its keys and pointer (XTest, through xdotool) on its own display.

One agent serves one instance: libatspi talks to the single accessibility bus it finds at
start, so every instance gets an agent started in that instance's environment (DISPLAY,
DBUS_SESSION_BUS_ADDRESS). The test speaks to it over stdin/stdout, one JSON object a line:

    {"op": "find", "role": "push button", "name": "Next", "timeout": 10}
    -> {"ok": true, "result": {"role": "push button", "name": "Next", "extents": [x, y, w, h], ...}}
    -> {"ok": false, "error": "no push button named 'Next' showed within 10 s", "tree": "..."}

Only nodes a person could see count: showing, visible, with a size, their centre inside their
window. Roles are AT-SPI role names ("push button", "page tab", "label", "heading", "text").
"""

import json
import subprocess
import sys
import time

import pyatspi

POLL_S = 0.1
# A control must hold still this long before it is pressed, so that sliding pages and growing
# dialogs are not pressed mid-way.
SETTLE_S = 0.15
MAX_DUMP_NODES = 400


class AgentError(Exception):
    def __init__(self, message, tree=None):
        super().__init__(message)
        self.tree = tree


def _extents(node):
    try:
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return [box.x, box.y, box.width, box.height]
    except Exception:  # not a component, or gone
        return None


def _showing(node):
    try:
        states = node.getState()
    except Exception:
        return False
    return states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_VISIBLE)


def _inside(extents, window):
    if not extents or extents[2] <= 0 or extents[3] <= 0:
        return False
    if not window:
        return True
    cx, cy = extents[0] + extents[2] / 2, extents[1] + extents[3] / 2
    return window[0] <= cx < window[0] + window[2] and window[1] <= cy < window[1] + window[3]


def _text(node):
    try:
        text = node.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return None
    except Exception:
        return None


def _describe(node, extents):
    states = []
    try:
        states = [pyatspi.stateToString(s) for s in node.getState().getStates()]
    except Exception:
        pass
    return {
        "role": node.getRoleName(),
        "name": node.name or "",
        "description": node.description or "",
        "text": _text(node),
        "extents": extents,
        "states": states,
    }


def _windows():
    """The top-level windows of every application on this instance's accessibility bus."""
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        for window in app:
            if window is not None:
                yield window


def _visible_nodes():
    """(node, extents, depth) of everything a person could see, in tree order."""
    for window in _windows():
        if not _showing(window):
            continue
        frame = _extents(window)
        stack = [(window, 0)]
        while stack:
            node, depth = stack.pop()
            extents = _extents(node)
            if node is not window and not _inside(extents, frame):
                # Items with no size can still hold visible children (layouts, loaders).
                if extents and extents[2] > 0 and extents[3] > 0:
                    continue
            else:
                yield node, extents, depth
            try:
                children = [child for child in node if child is not None]
            except Exception:
                continue
            for child in reversed(children):
                if _showing(child):
                    stack.append((child, depth + 1))


def _matches(node, role, name, exact):
    try:
        if role and node.getRoleName() != role:
            return False
        if name is None:
            return True
        own = node.name or ""
        return own == name if exact else name.casefold() in own.casefold()
    except Exception:
        return False


def _find_all(role, name, exact):
    return [_describe(node, extents) for node, extents, _ in _visible_nodes() if _matches(node, role, name, exact)]


def _tree():
    lines = []
    for node, extents, depth in _visible_nodes():
        if len(lines) == MAX_DUMP_NODES:
            lines.append("  ... (more)")
            break
        try:
            text = _text(node)
            shown = f"{node.getRoleName()} {node.name or ''!r}"
            if text and text != node.name:
                shown += f" text={text!r}"
            lines.append("  " * depth + f"{shown} {extents}")
        except Exception:
            continue
    return "\n".join(lines) if lines else "(no window is showing)"


def _what(role, name, exact):
    named = "" if name is None else (f" named {name!r}" if exact else f" with {name!r} in its name")
    return f"{role or 'node'}{named}"


def _wait_for(role, name, exact, index, timeout):
    deadline = time.monotonic() + timeout
    while True:
        found = _find_all(role, name, exact)
        if len(found) > index:
            return found[index]
        if time.monotonic() >= deadline:
            count = f" (only {len(found)} showed)" if found else ""
            raise AgentError(f"no {_what(role, name, exact)}{'' if index == 0 else f' number {index + 1}'} "
                             f"showed within {timeout:g} s{count}", _tree())
        time.sleep(POLL_S)


def _wait_settled(role, name, exact, index, timeout):
    """The node once its place has stopped changing."""
    deadline = time.monotonic() + timeout
    node = _wait_for(role, name, exact, index, timeout)
    while True:
        time.sleep(SETTLE_S)
        again = _wait_for(role, name, exact, index, max(0.0, deadline - time.monotonic()))
        if again["extents"] == node["extents"] or time.monotonic() >= deadline:
            return again
        node = again


def _xdotool(*arguments):
    done = subprocess.run(["xdotool", *arguments], capture_output=True, text=True)
    if done.returncode != 0:
        raise AgentError(f"xdotool {' '.join(arguments)} failed: {done.stderr.strip()}")


def op_find(role=None, name=None, exact=True, index=0, timeout=10.0):
    return _wait_for(role, name, exact, index, timeout)


def op_find_all(role=None, name=None, exact=True):
    return _find_all(role, name, exact)


def op_wait_gone(role=None, name=None, exact=True, timeout=10.0):
    deadline = time.monotonic() + timeout
    while _find_all(role, name, exact):
        if time.monotonic() >= deadline:
            raise AgentError(f"the {_what(role, name, exact)} was still showing after {timeout:g} s", _tree())
        time.sleep(POLL_S)
    return None


def op_click(role=None, name=None, exact=True, index=0, timeout=10.0, button=1):
    node = _wait_settled(role, name, exact, index, timeout)
    x, y, width, height = node["extents"]
    _xdotool("mousemove", str(x + width // 2), str(y + height // 2), "click", str(button))
    return node


def op_type_text(text):
    _xdotool("type", "--delay", "15", "--", text)


def op_press_key(keys):
    _xdotool("key", "--delay", "30", "--", *keys)


def op_tree():
    return _tree()


OPS = {
    "find": op_find,
    "find_all": op_find_all,
    "wait_gone": op_wait_gone,
    "click": op_click,
    "type_text": op_type_text,
    "press_key": op_press_key,
    "tree": op_tree,
}


def main():
    print(json.dumps({"ok": True, "result": "ready"}), flush=True)
    for line in sys.stdin:
        request = json.loads(line)
        op = OPS.get(request.pop("op", None))
        try:
            if op is None:
                raise AgentError(f"unknown request {line.strip()}")
            answer = {"ok": True, "result": op(**request)}
        except AgentError as error:
            answer = {"ok": False, "error": str(error), "tree": error.tree}
        except Exception as error:  # a broken tree must not end the agent
            answer = {"ok": False, "error": f"{type(error).__name__}: {error}", "tree": None}
        print(json.dumps(answer), flush=True)


if __name__ == "__main__":
    main()
