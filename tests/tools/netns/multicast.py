"""Sends or receives one UDP multicast datagram on a given interface address.

  multicast.py listen GROUP PORT INTERFACE_ADDRESS   prints "ready" once joined, then
                                                     "SENDER_ADDRESS PAYLOAD" of the first datagram
  multicast.py send GROUP PORT INTERFACE_ADDRESS PAYLOAD
"""
import socket
import sys


def listen(group, port, interface):
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind((group, port))
    membership = socket.inet_aton(group) + socket.inet_aton(interface)
    sock.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP, membership)
    print("ready", flush=True)
    payload, (sender, _) = sock.recvfrom(2048)
    print(sender, payload.decode(), flush=True)


def send(group, port, interface, payload):
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_IF, socket.inet_aton(interface))
    sock.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_TTL, 1)
    sock.sendto(payload.encode(), (group, port))


if __name__ == "__main__":
    command, group, port, interface = sys.argv[1:5]
    if command == "listen":
        listen(group, int(port), interface)
    elif command == "send":
        send(group, int(port), interface, sys.argv[5])
    else:
        sys.exit(f"unknown command {command}")
