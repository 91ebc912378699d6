"""The end-to-end harness: whole instances on private networks, driven through their
accessibility trees. See tests/e2e/README.md."""

from .instance import Instance
from .lan import InterfaceFault, Lan
from .network import NetworkUnavailable, PrivateNetwork
from .records import Record
from .ui import Node, Ui, UiError

__all__ = ["Instance", "InterfaceFault", "Lan", "NetworkUnavailable", "Node", "PrivateNetwork", "Record", "Ui", "UiError"]
