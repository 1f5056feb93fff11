#!/usr/bin/env python3
"""Loopback web servers for the remote check's benchmark.

    remote_bench_server.py FIRST_HOST HOSTS PORT DELAY_MS COUNTS_FILE

Listens on HOSTS addresses 127.0.1.FIRST_HOST... on PORT, answers every HEAD or GET after
DELAY_MS with 200 and no body, keeps connections open (HTTP/1.1), and counts the requests per
host and path and the connections open at once per host. On SIGTERM it writes the counts to
COUNTS_FILE as JSON ({"requests": {"HOST PATH": N}, "most_connections": {HOST: N},
"connections": N}) and ends;
it ends by itself after ten minutes in any case.
"""

import asyncio
import json
import signal
import sys

first, hosts, port, delay_ms, counts_file = (int(sys.argv[1]), int(sys.argv[2]),
                                             int(sys.argv[3]), int(sys.argv[4]), sys.argv[5])
requests = {}
open_now = {}
most = {}
opened = [0]


async def serve(reader, writer, host):
    opened[0] += 1
    open_now[host] = open_now.get(host, 0) + 1
    most[host] = max(most.get(host, 0), open_now[host])
    try:
        while True:
            head = await reader.readuntil(b"\r\n\r\n")
            line = head.split(b"\r\n", 1)[0].decode("latin-1")
            method, path = line.split(" ")[:2]
            key = "%s %s" % (host, path)
            requests[key] = requests.get(key, 0) + 1
            await asyncio.sleep(delay_ms / 1000)
            writer.write(b"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n")
            await writer.drain()
    except (asyncio.IncompleteReadError, ConnectionError, asyncio.LimitOverrunError):
        pass
    finally:
        open_now[host] -= 1
        writer.close()


async def main():
    servers = []
    for i in range(first, first + hosts):
        host = "127.0.1.%d" % i
        servers.append(await asyncio.start_server(
            lambda r, w, host=host: serve(r, w, host), host, port, backlog=512))
    done = asyncio.Event()
    loop = asyncio.get_running_loop()
    loop.add_signal_handler(signal.SIGTERM, done.set)
    try:
        await asyncio.wait_for(done.wait(), 600)
    except asyncio.TimeoutError:
        pass
    with open(counts_file, "w") as f:
        json.dump({"requests": requests, "most_connections": most, "connections": opened[0]}, f)


asyncio.run(main())
