#!/usr/bin/python3
"""The inspector's speed and memory on a 512 MiB mirrored image with 1,000
damaged words, each figure beside its goal:

  start to a page that shows the map and the findings, against
  `sramctl --json check` on the same image, both measured in this run;
  the median answer to a 64 KiB hex window;
  the server's resident memory once the page shows, against the image;
  the page's own files; the largest answer but the dump; the time a live
  view takes to show another process's write.

  /usr/bin/python3 bench/inspector/inspector_bench.py SRAMCTL [--core N] [--runs N]
Runs pinned to one core (taskset) where one is given."""
import argparse
import http.client
import json
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service

MIB = 1024 * 1024
IMAGE_BYTES = 512 * MIB
DAMAGED_WORDS = 1000
WINDOW = 64 * 1024
WINDOWS = 200


def pinned(core, command):
    return (["taskset", "-c", str(core)] if core is not None else []) + command


def make_image(path):
    """Zeros (every mirrored word's copies agree), then copy 1 of 1,000
    words spread over the store changed."""
    with open(path, "wb") as f:
        f.truncate(IMAGE_BYTES)
    rng = random.Random(29)
    dwords = rng.sample(range(IMAGE_BYTES // 4 - 2048), DAMAGED_WORDS)
    with open(path, "r+b") as f:
        for d in dwords:
            f.seek(d * 4)
            f.write(b"\x5a")


def time_check(sramctl, image, core):
    started = time.perf_counter()
    done = subprocess.run(pinned(core, [sramctl, "--image", image, "--mode", "mirror", "--json",
                                        "check"]), capture_output=True, text=True)
    took = time.perf_counter() - started
    words = len(json.loads(done.stdout)["layouts"][0]["words"])
    assert words == DAMAGED_WORDS, words
    return took


def browser():
    options = Options()
    for argument in ("--headless=new", "--no-sandbox", "--window-size=1600,1000", "--disable-gpu"):
        options.add_argument(argument)
    options.binary_location = "/usr/bin/chromium"
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.set_script_timeout(60)
    return driver


def resident_kib(pid):
    fields = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            name, _, value = line.partition(":")
            fields[name] = value.strip()
    return int(fields["VmRSS"].split()[0]), int(fields["VmHWM"].split()[0])


def get(port, token, path):
    connection = http.client.HTTPConnection("127.0.0.1", port)
    started = time.perf_counter()
    connection.request("GET", path, headers={"X-Inspector-Token": token})
    response = connection.getresponse()
    body = response.read()
    took = time.perf_counter() - started
    connection.close()
    assert response.status == 200, body[:200]
    return took, len(body)


SHOWN = """
const done = arguments[arguments.length - 1];
const shown = () => document.body.dataset.mapShown === 'true';
if (shown()) done();
else new MutationObserver((_, watcher) => {
  if (shown()) { watcher.disconnect(); done(); }
}).observe(document.body, { attributes: true });
"""


def start_to_page(sramctl, image, core, driver):
    """Seconds from starting the server to the page showing map and
    findings; the server, still running, and its port and token."""
    started = time.perf_counter()
    server = subprocess.Popen(pinned(core, [sramctl, "--image", image, "--mode", "mirror", "serve"]),
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    url = server.stdout.readline().strip()
    driver.get(url)
    # One script that waits for the page, not a poll: polling the browser
    # would take the time of the cores the server works on.
    driver.execute_async_script(SHOWN)
    took = time.perf_counter() - started
    while driver.execute_script("return document.body.dataset.ready") != "true":
        time.sleep(0.005)
    markers = driver.execute_script("return document.querySelectorAll('.map-marker').length")
    findings = driver.execute_script("return document.querySelectorAll('tr.finding').length")
    assert markers > 0 and findings == DAMAGED_WORDS, (markers, findings)
    parsed = urllib.parse.urlparse(url)
    return took, server, parsed.port, parsed.fragment.split("=", 1)[1]


def live_latency(sramctl, image, driver, value):
    """Seconds from another process's write (once it has ended) to the live
    page showing the change."""
    driver.execute_script("document.getElementById('live-toggle').click()")
    while not driver.execute_script("return document.getElementById('live-badge')"):
        time.sleep(0.005)
    scan = driver.execute_script("return document.body.dataset.liveScan || document.body.dataset.scan")
    subprocess.run([sramctl, "--image", image, "--mode", "mirror", "write", "0x100", "--hex", value],
                   check=True, capture_output=True)
    written = time.perf_counter()
    while driver.execute_script("return document.body.dataset.liveScan || document.body.dataset.scan") == scan:
        time.sleep(0.005)
    return time.perf_counter() - written


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("sramctl")
    parser.add_argument("--core", type=int, default=None)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    page_folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                               "sramctl", "inspector", "page")
    page_bytes = sum(os.path.getsize(os.path.join(page_folder, n)) for n in os.listdir(page_folder))
    with tempfile.TemporaryDirectory() as folder:
        image = os.path.join(folder, "big.img")
        make_image(image)
        driver = browser()
        checks, pages, lives = [], [], []
        for _ in range(args.runs):
            checks.append(time_check(args.sramctl, image, args.core))
            took, server, port, token = start_to_page(args.sramctl, image, args.core, driver)
            pages.append(took)
            rss, peak = resident_kib(server.pid)
            rng = random.Random(1)
            logical = IMAGE_BYTES // 2
            windows = [get(port, token, f"/api/hex?view=logical&offset={rng.randrange(0, logical - WINDOW)}"
                           f"&length={WINDOW}")[0] for _ in range(WINDOWS)]
            raw = [get(port, token, f"/api/hex?view=raw&offset={rng.randrange(0, IMAGE_BYTES - WINDOW)}"
                       f"&length={WINDOW}")[0] for _ in range(WINDOWS)]
            largest = max(get(port, token, path)[1] for path in (
                "/api/session", "/api/info", "/api/check", "/api/map", "/api/log",
                f"/api/hex?view=logical&offset=0&length={WINDOW}", f"/api/hex?view=raw&offset=0&length={WINDOW}"))
            lives.append(live_latency(args.sramctl, image, driver, f"{len(lives) + 1:04x}"))
            server.terminate()
            server.wait()
        driver.quit()
    check = statistics.median(checks)
    page = statistics.median(pages)
    image_mib = IMAGE_BYTES / MIB
    rows = [
        ("start to map and findings / `--json check`", f"{page:.2f} s / {check:.2f} s = {page / check:.2f}x",
         "<= 1.3x"),
        ("64 KiB hex window, logical (2 copies), median", f"{statistics.median(windows) * 1000:.2f} ms", "<= 5 ms"),
        ("64 KiB hex window, raw, median", f"{statistics.median(raw) * 1000:.2f} ms", "<= 5 ms"),
        ("server resident once the page shows", f"{rss / 1024:.0f} MiB = {rss / 1024 / image_mib:.2f}x image",
         f"<= {1.1 * image_mib + 64:.0f} MiB"),
        ("server peak resident (VmHWM)", f"{peak / 1024:.0f} MiB", f"<= {1.1 * image_mib + 64:.0f} MiB"),
        ("live view: another process's write to the page, median", f"{statistics.median(lives):.2f} s",
         "within 1 s"),
        ("the page's own files", f"{page_bytes / 1024:.0f} KiB", "<= 300 KB"),
        ("largest answer but the dump", f"{largest / 1024:.0f} KiB", "<= 1 MiB"),
    ]
    print(f"inspector on a {image_mib:.0f} MiB mirrored image, {DAMAGED_WORDS} damaged words, "
          f"{args.runs} runs, core {args.core}")
    print("| measure | this run | goal |\n|---|---|---|")
    for row in rows:
        print("| " + " | ".join(row) + " |")


if __name__ == "__main__":
    sys.exit(main())
