"""Where the harness finds the source tree, the program and its own helpers. CTest sets
PLOVAXEN_SOURCE_DIR and PLOVAXEN_PROGRAM; by hand the defaults are this tree and its build/."""

import os
import sys

SUPPORT_DIR = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.environ.get("PLOVAXEN_SOURCE_DIR") or os.path.abspath(os.path.join(SUPPORT_DIR, "..", "..", ".."))
PROGRAM = os.environ.get("PLOVAXEN_PROGRAM") or os.path.join(SOURCE_DIR, "build", "bin", "plovaxen")
# The helpers run with this interpreter: Debian's, whose modules (pyatspi, dbus, gi) they need.
PYTHON = sys.executable
FAKE_OPENER_DIR = os.path.join(SUPPORT_DIR, "bin")
