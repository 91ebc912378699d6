"""The test's side of an instance's interface: asks that instance's agent (ui_agent.py, running
in the instance's own desktop) to find, read and press what a person would."""

import json
import threading
from dataclasses import dataclass


class UiError(AssertionError):
    """What was looked for did not show; the message ends with the visible tree."""


@dataclass
class Node:
    role: str
    name: str
    description: str
    text: str | None  # what a text node holds (Qt's labels show theirs as the name)
    extents: list  # [x, y, width, height] on the instance's screen
    states: list

    @property
    def shown_text(self):
        """What the node shows: its text where it has one, else its name."""
        return self.text or self.name


class Ui:
    """One instance's interface. Roles are AT-SPI role names ("push button", "page tab",
    "label", "heading", "text", "check box", "frame"); names are accessible names, matched
    exactly unless exact=False (then case-insensitive, anywhere in the name). Only what a person
    could see counts. Waits are in seconds; a wait that runs out raises UiError with the tree."""

    def __init__(self, process, label, log_path):
        """Speaks to the agent `process`, whose errors go to `log_path`."""
        self._process = process
        self._label = label
        self._log_path = log_path
        self._lock = threading.Lock()
        if not self._process.stdout.readline():
            raise RuntimeError(f"the interface agent of {label} did not start: {self._agent_log()}")

    def _agent_log(self):
        with open(self._log_path, encoding="utf-8", errors="replace") as log:
            return log.read().strip() or "(it printed nothing)"

    def _ask(self, op, **arguments):
        with self._lock:
            self._process.stdin.write(json.dumps({"op": op, **arguments}) + "\n")
            self._process.stdin.flush()
            line = self._process.stdout.readline()
        if not line:
            raise RuntimeError(f"the interface agent of {self._label} ended: {self._agent_log()}")
        answer = json.loads(line)
        if not answer["ok"]:
            tree = answer.get("tree")
            raise UiError(f"{self._label}: {answer['error']}" + (f"\nVisible tree:\n{tree}" if tree else ""))
        return answer["result"]

    def find(self, role, name=None, *, exact=True, states=(), index=None, timeout=10.0):
        """A showing node of `role` named `name` in all of `states` ("selected", "checked",
        "focused" ...), waiting for it: the index-th in tree order, or with no index the last,
        which is drawn on top (a drawer's or dialog's control over the page's own, which still
        shows beneath)."""
        return Node(**self._ask("find", role=role, name=name, exact=exact, states=list(states), index=index,
                                timeout=timeout))

    def find_all(self, role=None, name=None, *, exact=True, states=()):
        """Every such showing node (of any role when None), now, without waiting."""
        return [Node(**node) for node in self._ask("find_all", role=role, name=name, exact=exact, states=list(states))]

    def exists(self, role, name=None, *, exact=True, states=()):
        return bool(self.find_all(role, name, exact=exact, states=states))

    def wait_gone(self, role, name=None, *, exact=True, states=(), timeout=10.0):
        """Waits until no such node shows."""
        self._ask("wait_gone", role=role, name=name, exact=exact, states=list(states), timeout=timeout)

    def scroll_to(self, role, name=None, *, exact=True, timeout=10.0):
        """Turns the pointer's wheel over the window until such a node, now beyond the window's
        edge (further down a long page), shows; the node."""
        return Node(**self._ask("scroll_to", role=role, name=name, exact=exact, timeout=timeout))

    def click(self, role, name=None, *, exact=True, index=None, timeout=10.0, button=1):
        """Presses the centre of the node find() picks, with the pointer, once it shows, is enabled
        and holds still; the node."""
        return Node(**self._ask("click", role=role, name=name, exact=exact, index=index, timeout=timeout,
                                button=button))

    def type_text(self, text):
        """Types `text` into whatever has the keyboard focus."""
        self._ask("type_text", text=text)

    def press_key(self, *keys):
        """Presses keys by X key name, one after the other: "Return", "Escape", "Tab", "ctrl+a"."""
        self._ask("press_key", keys=list(keys))

    def texts(self, role=None):
        """What every showing node (of `role`) shows, in tree order."""
        return [node.shown_text for node in self.find_all(role)]

    def tree(self):
        """The visible tree as indented text, for messages."""
        return self._ask("tree")

    def screenshot(self, path):
        """Saves what the instance's screen shows as a PNG file at `path`."""
        return self._ask("screenshot", path=path)
