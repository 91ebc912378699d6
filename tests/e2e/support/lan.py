"""Several instances on one private network, as a context manager: leaving it ends every
process and removes every namespace, also when the test failed (and then prints each
instance's output and keeps its folder, with a picture of its screen). A test whose programs
reported a fault of their interface (a QML warning or error) fails as it leaves."""

import os
import shutil
import sys
import tempfile
import unittest

from .instance import Instance
from .network import NetworkUnavailable, PrivateNetwork


class Lan:
    def __init__(self, aliases, avahi=False, prefs=None, language="en"):
        """One instance per alias, host i for the i-th; `prefs` go into every instance's store."""
        self._aliases = list(aliases)
        self._avahi = avahi
        self._prefs = prefs or {}
        self._language = language
        self.network = None
        self.instances = []
        self.folder = None

    def __enter__(self):
        try:
            self.network = PrivateNetwork(len(self._aliases), avahi=self._avahi)
        except NetworkUnavailable as reason:
            raise unittest.SkipTest(str(reason))
        try:
            self.folder = tempfile.mkdtemp(prefix="plovaxen-e2e-")
            for host, alias in enumerate(self._aliases):
                folder = os.path.join(self.folder, alias)
                os.makedirs(folder)
                self.instances.append(Instance(self.network, host, folder, alias, dict(self._prefs), self._language))
        except BaseException:
            self.__exit__(*sys.exc_info())
            raise
        return self

    def __getitem__(self, index):
        return self.instances[index]

    def __exit__(self, kind, error, trace):
        failed = kind is not None and not issubclass(kind, unittest.SkipTest)
        if failed:
            for instance in self.instances:
                instance.save_screen()
        try:
            for instance in reversed(self.instances):
                instance.close()
        finally:
            if self.network:
                self.network.close()
        # Read once every program has ended: a fault while closing counts too.
        faults = [f"{instance.alias} {line}" for instance in self.instances for line in instance.interface_faults()]
        raise_faults = bool(faults) and kind is None
        failed = failed or raise_faults
        if faults:
            print("Faults of the interface:\n" + "\n".join(faults), file=sys.stderr)
        if failed:
            for instance in self.instances:
                if instance.log:
                    print(f"--- output of {instance.alias} ({instance.address}) ---\n{instance.log.output()}",
                          file=sys.stderr)
        if self.folder:
            if failed or os.environ.get("PLOVAXEN_E2E_KEEP"):
                print(f"The instances' folders and logs are kept in {self.folder}", file=sys.stderr)
            else:
                shutil.rmtree(self.folder, ignore_errors=True)
        if raise_faults:
            raise InterfaceFault("the interface reported faults (QML warnings or errors):\n" + "\n".join(faults))
        return False


class InterfaceFault(AssertionError):
    """A program of the test wrote a warning or error of its interface."""
