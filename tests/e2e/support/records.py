"""A file that a stand-in (the fake player, the fake opener) appends one JSON value a line to."""

import json
import os
import time


class Record:
    def __init__(self, path):
        self.path = path

    def entries(self):
        if not os.path.exists(self.path):
            return []
        with open(self.path, encoding="utf-8") as record:
            return [json.loads(line) for line in record if line.strip()]

    def wait_for(self, wanted, timeout=10.0):
        """The first entry for which `wanted(entry)` holds, waiting up to `timeout` seconds;
        AssertionError with every entry when none came."""
        deadline = time.monotonic() + timeout
        while True:
            entries = self.entries()
            for entry in entries:
                if wanted(entry):
                    return entry
            if time.monotonic() >= deadline:
                raise AssertionError(f"{os.path.basename(self.path)} got no such entry within {timeout:g} s; "
                                     f"it holds {entries}")
            time.sleep(0.05)
