"""Waiting for something outside the test to happen."""

import time

POLL_S = 0.05


def wait_until(read, wanted, timeout, what):
    """The first value of `read()` for which `wanted(value)` holds, asking every 50 ms for up to
    `timeout` seconds; AssertionError naming `what` and the last value when none did."""
    deadline = time.monotonic() + timeout
    while True:
        value = read()
        if wanted(value):
            return value
        if time.monotonic() >= deadline:
            raise AssertionError(f"{what} within {timeout:g} s; the last reading was {value!r}")
        time.sleep(POLL_S)
