#!/usr/bin/python3
"""The info route beside nginx serving the same JSON bytes: kept-alive TLS under wrk, 1 and 8
connections, each server alone in a network namespace of its own and wrk on a third host of the
same private LAN.

    /usr/bin/python3 bench/info_route/bench_info_side_by_side.py [BUILD_DIR] [--runs 3]
        [--duration 10] [--server-cpu 2] [--client-cpus 4,5] [--connections 1,8]

BUILD_DIR (default build-release) holds bin/bench_info_server: the program's routes with every
limit lifted (per-address and per-second counts), on real timers. It is measured twice, with
GLib's event dispatcher (the default) and with Qt's own (QT_NO_GLIB=1). nginx runs one worker
with a self-signed RSA-2048 certificate and keep-alive without a request cap. Both servers are
pinned to the same core, wrk to others. Prints each run's requests per second, the medians and
the ratios to nginx. Needs root (network namespaces), nginx and wrk (Debian packages, for this
benchmark only); exits with 77 where namespaces cannot be made.
"""

import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile

SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
INFO_PATH = "/velmor/remote/info"
NGINX_PORT = 8443
SKIPPED = 77
SERVER_HOST, NGINX_HOST, CLIENT_HOST = 0, 1, 2

NGINX_CONF = """\
worker_processes 1;
daemon off;
user root;
pid {folder}/nginx.pid;
error_log {folder}/nginx-error.log warn;
events {{ worker_connections 1024; }}
http {{
    access_log off;
    keepalive_timeout 30s;
    keepalive_requests 100000000;
    client_body_temp_path {folder}/body;
    proxy_temp_path {folder}/proxy;
    fastcgi_temp_path {folder}/fastcgi;
    uwsgi_temp_path {folder}/uwsgi;
    scgi_temp_path {folder}/scgi;
    server {{
        listen {address}:{port} ssl;
        ssl_certificate {folder}/nginx-cert.pem;
        ssl_certificate_key {folder}/nginx-key.pem;
        ssl_protocols TLSv1.2 TLSv1.3;
        location = {path} {{
            types {{ }}
            default_type application/json;
            alias {folder}/info.json;
        }}
    }}
}}
"""


def wrk_rate(network, url, connections, duration, cpus):
    """Requests per second wrk reaches against `url` with `connections` kept-alive connections."""
    threads = min(connections, len(cpus.split(",")))
    command = network.command(CLIENT_HOST, ["taskset", "-c", cpus, "wrk", f"-t{threads}", f"-c{connections}",
                                            f"-d{duration}s", url])
    done = subprocess.run(command, capture_output=True, text=True, timeout=duration + 60)
    if done.returncode != 0:
        raise RuntimeError(f"wrk failed (exit code {done.returncode}):\n{done.stdout}{done.stderr}")
    if "Non-2xx" in done.stdout or "Socket errors" in done.stdout:
        raise RuntimeError(f"wrk met errors against {url}:\n{done.stdout}")
    found = re.search(r"Requests/sec:\s+([0-9.]+)", done.stdout)
    if not found:
        raise RuntimeError(f"wrk printed no rate:\n{done.stdout}")
    return float(found.group(1))


def start_program(network, folder, program, address, cpu, dispatcher_env):
    """bench_info_server inside its host; returns (process, port)."""
    command = network.command(SERVER_HOST, ["env"] + dispatcher_env + ["taskset", "-c", cpu, program,
                                                                      "--address", address, "--info-body",
                                                                      os.path.join(folder, "info.json")])
    process = subprocess.Popen(command, stdout=subprocess.PIPE, text=True)
    line = process.stdout.readline()
    if not line.startswith("listening "):
        process.kill()
        raise RuntimeError(f"bench_info_server did not start (it printed {line!r})")
    return process, int(line.split()[1])


def stop(process):
    process.terminate()
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def start_nginx(network, folder, address, cpu):
    key, certificate = os.path.join(folder, "nginx-key.pem"), os.path.join(folder, "nginx-cert.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", certificate,
                    "-days", "2", "-subj", "/CN=bench nginx"], check=True, capture_output=True)
    conf = os.path.join(folder, "nginx.conf")
    with open(conf, "w", encoding="utf-8") as out:
        out.write(NGINX_CONF.format(folder=folder, address=address, port=NGINX_PORT, path=INFO_PATH))
    process = subprocess.Popen(network.command(NGINX_HOST, ["taskset", "-c", cpu, "nginx", "-c", conf, "-p", folder]))
    # Ready once it answers.
    for _ in range(100):
        probe = subprocess.run(network.command(CLIENT_HOST, ["curl", "-sk", "-o", "/dev/null", "-w", "%{http_code}",
                                                             f"https://{address}:{NGINX_PORT}{INFO_PATH}"]),
                               capture_output=True, text=True)
        if probe.stdout == "200":
            return process
        subprocess.run(["sleep", "0.1"])
    stop(process)
    raise RuntimeError("nginx did not answer; see " + os.path.join(folder, "nginx-error.log"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build_dir", nargs="?", default=os.path.join(SOURCE_DIR, "build-release"))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--duration", type=int, default=10, help="seconds of each wrk run")
    parser.add_argument("--server-cpu", default="2", help="the core both servers are pinned to")
    parser.add_argument("--client-cpus", default="4,5", help="the cores wrk is pinned to")
    parser.add_argument("--connections", default="1,8")
    options = parser.parse_args()
    program = os.path.join(os.path.abspath(options.build_dir), "bin", "bench_info_server")
    if not os.access(program, os.X_OK):
        sys.exit(f"{program} is missing: build it first (cmake --build {options.build_dir} --target bench_info_server)")
    connection_counts = [int(count) for count in options.connections.split(",")]

    sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "e2e"))
    from support.network import NetworkUnavailable, PrivateNetwork

    servers = [("plovaxen, GLib dispatcher", []), ("plovaxen, Qt dispatcher", ["QT_NO_GLIB=1"]), ("nginx", None)]
    rates = {(name, count): [] for name, _ in servers for count in connection_counts}
    try:
        network = PrivateNetwork(3)
    except NetworkUnavailable as reason:
        print(f"skipped: {reason}", file=sys.stderr)
        return SKIPPED
    try:
        with tempfile.TemporaryDirectory(prefix="plovaxen-bench-") as folder:
            os.chmod(folder, 0o755)
            server_address, nginx_address = network.addresses[SERVER_HOST], network.addresses[NGINX_HOST]
            # The program writes the body nginx serves, so both answer with the same bytes.
            process, _ = start_program(network, folder, program, server_address, options.server_cpu, [])
            stop(process)
            for run in range(options.runs):
                for name, dispatcher_env in servers:
                    if dispatcher_env is None:
                        process = start_nginx(network, folder, nginx_address, options.server_cpu)
                        url = f"https://{nginx_address}:{NGINX_PORT}{INFO_PATH}"
                    else:
                        process, port = start_program(network, folder, program, server_address,
                                                      options.server_cpu, dispatcher_env)
                        url = f"https://{server_address}:{port}{INFO_PATH}"
                    try:
                        for count in connection_counts:
                            rate = wrk_rate(network, url, count, options.duration, options.client_cpus)
                            rates[(name, count)].append(rate)
                            print(f"run {run + 1}  {name:<26} {count} connection(s)  {rate:10.0f} requests/s",
                                  flush=True)
                    finally:
                        stop(process)
    finally:
        network.close()

    with open("/proc/loadavg", encoding="ascii") as loadavg:
        load = " ".join(loadavg.read().split()[:3])
    print(f"\ninfo route, kept-alive TLS, medians of {options.runs} runs of {options.duration} s "
          f"(servers on core {options.server_cpu}, wrk on {options.client_cpus}; load average {load})")
    for count in connection_counts:
        nginx = statistics.median(rates[("nginx", count)])
        for name, _ in servers:
            median = statistics.median(rates[(name, count)])
            print(f"  {count} connection(s)  {name:<26} {median:10.0f} requests/s  {median / nginx:5.2f}x nginx")
    return 0


if __name__ == "__main__":
    sys.exit(main())
