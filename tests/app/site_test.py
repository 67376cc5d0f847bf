#!/usr/bin/env python3
"""The staged maker's site, served by scripts/serve_site.py on 127.0.0.1: every page, picture and list comes
back byte for byte, the forum answers at "/bbs", the pages link only to files the site has, the update list is
signed with the key the program trusts, and a background server ends with the process it watches."""
import argparse
import html.parser
import os
import subprocess
import sys
import time
import urllib.error
import urllib.parse
import urllib.request

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def fetch(url):
    with urllib.request.urlopen(url, timeout=10) as response:
        return response.status, response.geturl(), response.read()


class Links(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.links = []

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if name in ("href", "src") and value:
                self.links.append(value)


def check_links(site, page):
    parser = Links()
    with open(os.path.join(site, page), encoding="utf-8") as f:
        parser.feed(f.read())
    for link in parser.links:
        parts = urllib.parse.urlsplit(link)
        if parts.scheme in ("mailto", "http", "https"):
            continue
        target = os.path.normpath(os.path.join(os.path.dirname(os.path.join(site, page)), parts.path))
        if os.path.isdir(target):
            target = os.path.join(target, "index.html")
        check(os.path.isfile(target), f"{page} links to {link}, which the site does not have")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--serve", required=True)
    parser.add_argument("--tool", required=True)
    parser.add_argument("--key", required=True)
    args = parser.parse_args()
    site = args.site

    server = subprocess.Popen([sys.executable, args.serve, site], stdout=subprocess.PIPE, text=True)
    try:
        base = server.stdout.readline().strip()
        check(base.startswith("http://127.0.0.1:"), f"unexpected address {base!r}")
        for path in ["update/2005/update.inf", "update/2005/update.inf.sig", "info/softs.htm",
                     "info/killerdir.html", "info/site.css", "info/images/banner.png", "info/images/logo.png",
                     "bbs/index.html"]:
            status, _, body = fetch(f"{base}/{path}")
            with open(os.path.join(site, path), "rb") as f:
                check(status == 200 and body == f.read(), f"/{path} is not served as staged")
        status, final, body = fetch(f"{base}/bbs")  # the forum's address, as the program opens it
        check(status == 200 and final.endswith("/bbs/") and "帮助".encode() in body, "/bbs does not lead to the forum")
        try:
            fetch(f"{base}/update/2006/update.inf")
            check(False, "a list that does not exist was served")
        except urllib.error.HTTPError as error:
            check(error.code == 404, f"missing list gave {error.code}")
    finally:
        server.terminate()
        server.wait(10)

    for page in ["index.html", "info/softs.htm", "info/killerdir.html", "bbs/index.html"]:
        check_links(site, page)

    verify = subprocess.run([args.tool, "update", "verify", args.key, os.path.join(site, "update/2005/update.inf")],
                            capture_output=True, text=True)
    check(verify.returncode == 0, f"the staged list is not signed with the trusted key: {verify.stderr}")

    # In the background the server lives exactly as long as the process it watches.
    watched = subprocess.Popen(["sleep", "30"])
    started = subprocess.run([sys.executable, args.serve, site, "--watch", str(watched.pid)], capture_output=True,
                             text=True, timeout=10)
    base = started.stdout.strip()
    status, _, _ = fetch(f"{base}/info/softs.htm")
    check(status == 200, "the background server does not answer")
    watched.kill()
    watched.wait()
    deadline = time.time() + 10
    while time.time() < deadline:
        try:
            fetch(f"{base}/info/softs.htm")
            time.sleep(0.2)
        except OSError:
            break
    else:
        check(False, "the background server outlived the process it watched")

    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
