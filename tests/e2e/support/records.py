"""A file that a stand-in (the fake player, the fake opener) appends one JSON value a line to."""

import json
import os

from .waiting import wait_until


class Record:
    def __init__(self, path):
        self.path = path

    def entries(self):
        if not os.path.exists(self.path):
            return []
        with open(self.path, encoding="utf-8") as record:
            # A line still being written has no end yet.
            return [json.loads(line) for line in record if line.endswith("\n") and line.strip()]

    def wait_for(self, wanted, timeout=10.0):
        """The first entry for which `wanted(entry)` holds, waiting up to `timeout` seconds;
        AssertionError with every entry when none came."""
        entries = wait_until(self.entries, lambda entries: any(wanted(entry) for entry in entries), timeout,
                             f"{os.path.basename(self.path)} got no such entry")
        return next(entry for entry in entries if wanted(entry))
