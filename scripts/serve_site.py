#!/usr/bin/env python3
"""Serves a staged copy of Tarvik's maker site (the build's `site` target) on 127.0.0.1.

    serve_site.py SITE_DIR [--port N] [--watch PID] [--log FILE]

Prints the server's address (http://127.0.0.1:PORT) as its first line; port 0, the default, takes a free
port. Without --watch it serves in the foreground until it is interrupted. With --watch it goes to the
background at once and serves until process PID has ended, so a script can write
    export TARVIK_SERVER="$(python3 scripts/serve_site.py build/windows-x64/site --watch $$)"
Requests are logged to FILE (default: none). Only the loopback interface is ever bound.
"""
import argparse
import functools
import http.server
import os
import sys
import threading
import time


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("site")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--watch", type=int, help="serve in the background until this process ends")
    parser.add_argument("--log", default=os.devnull)
    return parser.parse_args()


def process_alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        return True
    return True


def main():
    args = parse_args()
    if not os.path.isfile(os.path.join(args.site, "info", "softs.htm")):
        sys.exit(f"serve_site.py: no staged site in {args.site} (build the target 'site')")
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=args.site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    print(f"http://127.0.0.1:{server.server_address[1]}", flush=True)

    if args.watch is not None:
        if os.fork() != 0:
            os._exit(0)  # the caller has the address; the child serves
        os.setsid()
        log = os.open(args.log, os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o644)
        null = os.open(os.devnull, os.O_RDONLY)
        os.dup2(null, 0)
        os.dup2(log, 1)
        os.dup2(log, 2)

        def stop_when_gone():
            while process_alive(args.watch):
                time.sleep(0.5)
            server.shutdown()

        threading.Thread(target=stop_when_gone, daemon=True).start()
    elif args.log != os.devnull:
        sys.stderr = open(args.log, "a")

    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    server.server_close()


if __name__ == "__main__":
    main()
