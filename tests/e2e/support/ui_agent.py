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
import re
import struct
import subprocess
import sys
import time
import zlib

import pyatspi
from gi.repository import GLib
from Xlib import X, display

POLL_S = 0.1
# The screen must hold still this long before a press, so that sliding pages and growing dialogs
# are not pressed mid-way; a screen that keeps changing longer than the limit is pressed anyway.
SETTLE_S = 0.15
SETTLE_LIMIT_S = 3.0
MAX_DUMP_NODES = 400


class AgentError(Exception):
    def __init__(self, message, tree=None):
        super().__init__(message)
        self.tree = tree


def _component(node):
    """The node's place on the screen, or None. Qt names the component among an object's
    interfaces only while it has a size, and libatspi keeps the interfaces it was first told:
    a drawer's rows announced while the drawer was closed would stay without a place once it
    opens. So a node without one is asked again."""
    try:
        return node.queryComponent()
    except NotImplementedError:
        node.clear_cache()
    try:
        return node.queryComponent()
    except Exception:  # not a component, or gone
        return None


def _extents(node):
    try:
        box = _component(node).getExtents(pyatspi.DESKTOP_COORDS)
        return [box.x, box.y, box.width, box.height]
    except Exception:  # not a component, or gone
        return None


def _showing(node):
    try:
        states = node.getState()
    except Exception:
        return False
    return states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_VISIBLE)


def _scrolled_away(node):
    """Whether the node is only hidden by the clip of what scrolls it, or the window's edge: Qt
    then reports it neither showing nor visible, but it keeps its place and size (what is hidden
    for good has neither)."""
    extents = _extents(node)
    return bool(extents) and extents[2] > 0 and extents[3] > 0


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
    """The top-level windows of every application on this instance's accessibility bus. What
    changes (children, states, names) is read afresh: libatspi's cache follows the program's
    change events only while a main loop runs, and then only as far as the program reports its
    changes. What an object keeps for life stays cached: its role, and its interfaces (but see
    _component)."""
    context = GLib.MainContext.default()
    while context.pending():  # drop the queued events
        context.iteration(False)
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        app.setCacheMask(pyatspi.cache.ROLE | pyatspi.cache.INTERFACES)
        for window in app:
            if window is not None:
                yield window


def _visible_nodes(beyond_window=False):
    """(node, extents, depth, window extents) of everything a person could see, in tree order;
    with beyond_window also what lies outside its window, as a list scrolled away does."""
    for window in _windows():
        if not _showing(window):
            continue
        frame = _extents(window)
        stack = [(window, 0)]
        while stack:
            node, depth = stack.pop()
            extents = _extents(node)
            sized = bool(extents) and extents[2] > 0 and extents[3] > 0
            if node is not window and not (_inside(extents, frame) or (beyond_window and sized)):
                # Items with no size can still hold visible children (layouts, loaders).
                if sized:
                    continue
            else:
                yield node, extents, depth, frame
            try:
                children = [child for child in node if child is not None]
            except Exception:
                continue
            for child in reversed(children):
                if _showing(child) or (beyond_window and _scrolled_away(child)):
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


def _find_all(role, name, exact, states=()):
    found = []
    for node, extents, _, _ in _visible_nodes():
        if not _matches(node, role, name, exact):
            continue
        try:
            described = _describe(node, extents)
        except Exception:  # gone while we looked
            continue
        if all(state in described["states"] for state in states):
            found.append(described)
    return found


def _tree():
    lines = []
    for node, extents, depth, _ in _visible_nodes():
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


def _what(role, name, exact, states=()):
    named = "" if name is None else (f" named {name!r}" if exact else f" with {name!r} in its name")
    being = f" ({', '.join(states)})" if states else ""
    return f"{role or 'node'}{named}{being}"


def _pick(found, index):
    """The index-th match in tree order; with no index the last one, which is drawn on top (a
    drawer's, dialog's or pushed page's control over the page beneath, still showing there)."""
    if index is None:
        return found[-1] if found else None
    return found[index] if len(found) > index else None


def _wait_for(role, name, exact, index, timeout, states=(), enabled=False):
    deadline = time.monotonic() + timeout
    while True:
        found = _find_all(role, name, exact, states)
        node = _pick(found, index)
        if node and (not enabled or "sensitive" in node["states"]):
            return node
        if time.monotonic() >= deadline:
            which = "" if index is None else f" number {index + 1}"
            if node:
                raise AgentError(f"the {_what(role, name, exact, states)}{which} stayed disabled for {timeout:g} s",
                                 _tree())
            count = f" (only {len(found)} showed)" if found else ""
            raise AgentError(f"no {_what(role, name, exact, states)}{which} showed within {timeout:g} s{count}", _tree())
        time.sleep(POLL_S)


def _layout():
    """Where everything showing is, on the window or beside it (a page sliding away is still
    there until its animation ends)."""
    placed = []
    for window in _windows():
        stack = [window]
        while stack:
            node = stack.pop()
            try:
                placed.append((node.getRoleName(), node.name, tuple(_extents(node) or ())))
                stack.extend(child for child in node if child is not None and _showing(child))
            except Exception:  # gone while we looked: the layout is still changing
                placed.append(None)
    return placed


def _wait_settled(role, name, exact, index, timeout):
    """The enabled node once nothing on the screen moves any more (pages, drawers and dialogs
    slide and grow, and what lies beneath takes no input until they are done); after
    SETTLE_LIMIT_S of steady change (a spinner), the node as it is."""
    node = _wait_for(role, name, exact, index, timeout, enabled=True)
    settle_until = time.monotonic() + SETTLE_LIMIT_S
    before = _layout()
    while time.monotonic() < settle_until:
        time.sleep(SETTLE_S)
        now = _layout()
        if now == before:
            break
        before = now
    return _wait_for(role, name, exact, index, timeout, enabled=True)


def _xdotool(*arguments):
    done = subprocess.run(["xdotool", *arguments], capture_output=True, text=True)
    if done.returncode != 0:
        raise AgentError(f"xdotool {' '.join(arguments)} failed: {done.stderr.strip()}")


def op_find(role=None, name=None, exact=True, index=None, timeout=10.0, states=()):
    return _wait_for(role, name, exact, index, timeout, states)


def op_find_all(role=None, name=None, exact=True, states=()):
    return _find_all(role, name, exact, states)


def op_wait_gone(role=None, name=None, exact=True, timeout=10.0, states=()):
    deadline = time.monotonic() + timeout
    while _find_all(role, name, exact, states):
        if time.monotonic() >= deadline:
            raise AgentError(f"the {_what(role, name, exact, states)} was still showing after {timeout:g} s", _tree())
        time.sleep(POLL_S)
    return None


def op_scroll_to(role=None, name=None, exact=True, timeout=10.0):
    """Turns the pointer's wheel over the window, in the node's column, until the node shows,
    as a person scrolls a long page to what lies beyond the window's edge; the node. The wait
    runs out only once the node stops coming closer: a busy machine scrolls slowly."""
    deadline = time.monotonic() + timeout
    last_place = None
    while True:
        node = _pick(_find_all(role, name, exact), None)
        if node:
            return node
        beyond = [(extents, frame) for other, extents, _, frame in _visible_nodes(beyond_window=True)
                  if _matches(other, role, name, exact)]
        place = beyond[-1][0] if beyond else None
        if place != last_place:
            last_place = place
            deadline = time.monotonic() + timeout
        if time.monotonic() >= deadline:
            where = f"; it stayed at {place} for {timeout:g} s" if beyond else \
                f" within {timeout:g} s, nor was it anywhere beyond it"
            raise AgentError(f"no {_what(role, name, exact)} came into the window{where}", _tree())
        if beyond:
            extents, frame = beyond[-1]
            x = min(max(extents[0] + extents[2] // 2, frame[0] + 1), frame[0] + frame[2] - 2)
            y = frame[1] + frame[3] // 2
            # Button 5 turns the wheel towards the user: the page moves up, what is below comes in.
            _xdotool("mousemove", str(x), str(y), "click", "5" if extents[1] + extents[3] / 2 > y else "4")
        time.sleep(POLL_S)


def _covers(point, box):
    return bool(box) and box[0] <= point[0] < box[0] + box[2] and box[1] <= point[1] < box[1] + box[3]


def _press_point(role, name, exact, index):
    """(node, point, cover): the node find() would pick and a point of it that nothing drawn
    later (over it: a toast, a dialog, a drawer) covers; point None and the first cover when all
    of it is covered. Its own descendants and unnamed layout groups cover nothing."""
    visible = list(_visible_nodes())
    chosen = _pick([i for i, (node, _, _, _) in enumerate(visible) if _matches(node, role, name, exact)], index)
    if chosen is None:
        return None, None, None
    node, extents, depth, _ = visible[chosen]
    covers = []
    own = True
    for other, box, other_depth, _ in visible[chosen + 1:]:
        own = own and other_depth > depth
        if own:
            continue
        try:
            if not other.name and other.getRoleName() in ("panel", "filler"):
                continue
            covers.append((other, box))
        except Exception:  # gone while we looked
            continue
    x, y, width, height = extents
    points = [(x + width // 2, y + height // 2)]
    points += [(x + width * i // 6, y + height * j // 6) for j in range(1, 6) for i in range(1, 6)]
    first_cover = None
    for point in points:
        cover = next((other for other, box in covers if _covers(point, box)), None)
        if cover is None:
            return _describe(node, extents), point, None
        first_cover = first_cover or cover
    return _describe(node, extents), None, _describe(first_cover, _extents(first_cover))


def op_click(role=None, name=None, exact=True, index=None, timeout=10.0, button=1):
    deadline = time.monotonic() + timeout
    _wait_settled(role, name, exact, index, timeout)
    while True:
        node, point, cover = _press_point(role, name, exact, index)
        if point:
            break
        if time.monotonic() >= deadline:
            if node is None:
                raise AgentError(f"the {_what(role, name, exact)} went away before it could be pressed", _tree())
            raise AgentError(f"the {_what(role, name, exact)} stayed covered by {cover['role']} {cover['name']!r} "
                             f"for {timeout:g} s", _tree())
        time.sleep(POLL_S)
    _xdotool("mousemove", str(point[0]), str(point[1]), "click", str(button))
    return node


def op_type_text(text):
    # A character the keyboard map lacks is typed through a key that xdotool maps to it for
    # the moment; the program must see the new map before the key comes, so those go slowly.
    for run in re.findall(r"[\x20-\x7e]+|[^\x20-\x7e]+", text):
        _xdotool("type", "--delay", "15" if run.isascii() else "100", "--", run)


def op_press_key(keys):
    _xdotool("key", "--delay", "30", "--", *keys)


def op_tree():
    return _tree()


def _png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def op_screenshot(path):
    """Saves the whole screen as a PNG file at `path`."""
    screen = display.Display()
    try:
        root = screen.screen().root
        geometry = root.get_geometry()
        width, height = geometry.width, geometry.height
        pixels = root.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF).data  # BGRX rows
    finally:
        screen.close()
    rows = bytearray()
    rgb = bytearray(width * 3)
    for y in range(height):
        row = pixels[y * width * 4:(y + 1) * width * 4]
        rgb[0::3], rgb[1::3], rgb[2::3] = row[2::4], row[1::4], row[0::4]
        rows += b"\0" + rgb
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + _png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                  + _png_chunk(b"IDAT", zlib.compress(bytes(rows), 1)) + _png_chunk(b"IEND", b""))
    return path


OPS = {
    "find": op_find,
    "find_all": op_find_all,
    "wait_gone": op_wait_gone,
    "scroll_to": op_scroll_to,
    "click": op_click,
    "type_text": op_type_text,
    "press_key": op_press_key,
    "tree": op_tree,
    "screenshot": op_screenshot,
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
