"""The page in headless Chromium: on fixture images with known damage in
each layout, what it shows is checked against sramctl's own --json output
and by geometry (a marker inside its region), not by pixels. Screenshots go
to $INSPECTOR_SCREENSHOTS for people to look at."""
import json
import os
import time

import pytest
from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

from fixtures import DAMAGED_WORDS, LOG_CODES, RECORD, cli_json, digest, run, wait_for

SCREENSHOTS = os.environ.get("INSPECTOR_SCREENSHOTS", "")
WIDTH = 1600


@pytest.fixture(scope="module")
def browser():
    options = Options()
    for argument in ("--headless=new", "--no-sandbox", f"--window-size={WIDTH},1100",
                     "--disable-gpu", "--disable-dev-shm-usage"):
        options.add_argument(argument)
    options.binary_location = "/usr/bin/chromium"
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    yield driver
    driver.quit()


class Page:
    def __init__(self, driver, server):
        self.driver = driver
        self.server = server
        driver.get_log("browser")  # what earlier pages left
        driver.get(server.url)
        assert wait_for(lambda: driver.execute_script("return document.body.dataset.ready") == "true",
                        timeout=10), self.notice()

    def notice(self):
        return self.driver.execute_script(
            "const n = document.getElementById('notice'); return n.hidden ? '' : n.textContent")

    def script(self, text, *args):
        return self.driver.execute_script(text, *args)

    def find(self, css):
        return self.driver.find_elements(By.CSS_SELECTOR, css)

    def scan(self):
        return int(self.script("return document.body.dataset.scan"))

    def screenshot(self, name, height=None):
        """The whole page, or its top height pixels."""
        if not SCREENSHOTS:
            return
        os.makedirs(SCREENSHOTS, exist_ok=True)
        height = height or self.script("return document.documentElement.scrollHeight") + 40
        self.driver.set_window_size(WIDTH, height)
        self.driver.save_screenshot(os.path.join(SCREENSHOTS, name + ".png"))
        self.driver.set_window_size(WIDTH, 1100)

    def console_errors(self):
        return [e for e in self.driver.get_log("browser") if e["level"] == "SEVERE"]


@pytest.fixture
def page(browser, image, serve):
    """page(layout, *serve_args) -> a Page on a fresh fixture image; the
    console must stay free of errors."""
    pages = []

    def open_page(layout, *args, path=None, cwd=None):
        server = serve(path or image(layout), layout, *args, cwd=cwd)
        p = Page(browser, server)
        pages.append(p)
        return p
    yield open_page
    for p in pages:
        assert p.console_errors() == []


RECT = "const r = arguments[0].getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom];"


@pytest.mark.parametrize("layout", ["plain", "mirror", "dual"])
def test_regions_and_markers_lie_inside_their_regions(page, layout):
    p = page(layout)
    regions = p.find(".map-region")
    kinds = {r.get_attribute("data-kind") for r in regions}
    assert {"store", "reserved_block", "sas_area", "exception_log", "record"} <= kinds
    bars = p.find(".map-bar")
    assert len(bars) == (2 if layout == "dual" else 1)
    for bar in bars:
        outer = p.script(RECT, bar)
        for region in bar.find_elements(By.CSS_SELECTOR, ".map-region"):
            box = p.script(RECT, region)
            assert outer[0] - 1 <= box[0] and box[2] <= outer[2] + 1, region.get_attribute("data-name")
    markers = p.find(".map-marker")
    assert len(markers) == len(DAMAGED_WORDS[layout]) * (2 if layout == "dual" else 1)
    for marker in markers:
        bar = marker.find_element(By.XPATH, "..")
        first = int(marker.get_attribute("data-first"))
        holding = [r for r in bar.find_elements(By.CSS_SELECTOR, ".map-region")
                   if int(r.get_attribute("data-first")) <= first <
                   int(r.get_attribute("data-first")) + int(r.get_attribute("data-size"))]
        inner = min(holding, key=lambda r: int(r.get_attribute("data-size")))
        assert inner.get_attribute("data-name") == marker.get_attribute("data-region")
        m, r = p.script(RECT, marker), p.script(RECT, inner)
        assert r[0] <= m[0] and m[2] <= r[2] and r[1] <= m[1] and m[3] <= r[3], (m, r)
    p.screenshot(f"map-{layout}")


@pytest.mark.parametrize("layout", ["mirror", "dual"])
def test_a_marker_click_shows_both_copies(page, layout):
    p = page(layout)
    marker = p.find(".map-marker")[0]
    marker.click()
    word = DAMAGED_WORDS[layout][0]
    assert wait_for(lambda: p.find(f".byte.cursor[data-offset='{word}']"))
    cells = p.find(f".byte.differs[data-offset='{word}']")
    columns = 4 if layout == "dual" else 2
    assert len(cells) == columns
    values = {c.text for c in cells}
    assert "ee" in values and len(values) == 2
    assert "copy 1 ee" in cells[0].get_attribute("title").replace("bank A ", "")
    assert f"logical 0x{word:08x}" in p.find("#value-inspector")[0].text
    p.screenshot(f"marker-{layout}")


@pytest.mark.parametrize("layout", ["plain", "mirror", "dual"])
def test_findings_equal_check(page, layout):
    p = page(layout)
    rows = [(r.get_attribute("data-layout"), int(r.get_attribute("data-offset")))
            for r in p.find("tr.finding")]
    if layout == "plain":
        assert rows == []
        return
    expected = [(report["layout"], w["offset"])
                for report in cli_json("--image", p.server.image, "--mode", layout, "check")["layouts"]
                for w in report["words"]]
    assert rows == expected and [o for _, o in rows] == DAMAGED_WORDS[layout]
    p.find("#finding-next")[0].click()
    p.find("#finding-next")[0].click()
    assert "2 of 2" in p.find("#finding-position")[0].text
    assert wait_for(lambda: p.find(f".byte.cursor[data-offset='{DAMAGED_WORDS[layout][1]}']"))
    p.find("#finding-previous")[0].click()
    assert wait_for(lambda: p.find(f".byte.cursor[data-offset='{DAMAGED_WORDS[layout][0]}']"))


@pytest.mark.parametrize("layout", ["plain", "mirror", "dual"])
def test_log_and_records_equal_their_commands(page, layout):
    p = page(layout)
    log = cli_json("--image", p.server.image, "--mode", layout, "log")
    shown = [[int(td.text, 0) for td in row.find_elements(By.CSS_SELECTOR, "td")][:2]
             for row in p.find("tr.log-code")]
    assert shown == [[c["slot"], c["code"]] for c in log["codes"]]
    assert [c["code"] for c in log["codes"]] == [int(c, 0) for c in LOG_CODES]
    offset, size = RECORD.split(":")
    record = cli_json("--image", p.server.image, "--mode", layout, "record", "show", offset, size)
    slots = [[td.text for td in row.find_elements(By.CSS_SELECTOR, "td")] for row in p.find("tr.record-slot")]
    assert [(s[3], int(s[4]), int(s[5])) for s in slots] == \
        [(s["state"], s["generation"], s["length"]) for s in record["slots"]]
    assert [s[6] for s in slots].index("current") == record["read"]["slot"]
    info = cli_json("--image", p.server.image, "--mode", layout, "info")
    facts = p.find("#device-facts")[0].text
    assert info["driver_texts"][0] in facts and info["library_revision"] in facts


def test_compare_shows_a_planted_difference(page, image):
    other = image("mirror", "other.img")
    run("--image", other, "write", "0x300", "--hex", "c0ffee")
    run("--image", other, "--mode", "mirror", "log", "add", "0x99")
    offset, size = RECORD.split(":")
    run("--image", other, "--mode", "mirror", "record", "write", offset, size, "--hex", "ff")
    p = page("mirror", "--compare", other)
    rows = p.find("tr.difference")
    assert [int(r.get_attribute("data-offset")) for r in rows][:1] == [0x300]
    assert "c0ffee" in rows[0].text
    p.find("#difference-next")[0].click()
    # The range is selected in the raw view: its three bytes, the cursor on the last.
    assert wait_for(lambda: p.find(".byte.cursor[data-offset='770']"))
    assert p.find(".hex-title")[0].text == "device bytes"
    assert [c.get_attribute("data-offset") for c in p.find(".byte.selected")] == ["768", "769", "770"]
    log_rows = p.find("#compare-log-table tr.differs-row")
    assert [r.find_elements(By.CSS_SELECTOR, "td")[2].text for r in log_rows] == ["0x99"]
    record_rows = [[td.text for td in r.find_elements(By.CSS_SELECTOR, "td")]
                   for r in p.find(".compare-record-table tr.differs-row")]
    assert record_rows == [["slot 1", "no tag, generation 0, 0 bytes", "valid, generation 2, 1 bytes"],
                           ["a read returns", "slot 0, generation 1", "slot 1, generation 2"]]
    p.screenshot("compare")


def open_repair(p):
    button = p.find("#repair-button")[0]
    assert button.is_displayed() and not button.get_attribute("disabled")
    button.click()
    assert wait_for(lambda: p.script("return document.getElementById('repair-dialog').open"))
    return p.find("#repair-dialog")[0]


def test_repair_cancel_writes_nothing(page):
    p = page("dual", "--allow-repair")
    before = digest(p.server.image)
    dialog = open_repair(p)
    assert p.script("return document.activeElement.id") == "repair-cancel"
    text = dialog.text
    assert p.server.image in text and "2 damaged words" in text
    assert f"sramctl --image {p.server.image} --mode dual check --repair" in text
    p.screenshot("repair-dialog")
    p.find("#repair-cancel")[0].click()
    assert wait_for(lambda: not p.script("return document.getElementById('repair-dialog').open"))
    time.sleep(0.3)
    assert digest(p.server.image) == before
    assert len(p.find("tr.finding")) == 2


def test_repair_confirm_writes_the_words_and_the_next_scan_is_clean(page):
    p = page("dual", "--allow-repair")
    scan = p.scan()
    open_repair(p)
    p.find("#repair-confirm")[0].click()
    assert wait_for(lambda: p.scan() != scan and not p.find("tr.finding"), timeout=5), p.notice()
    written = p.find("#repair-table tbody tr")
    assert [int(r.find_elements(By.CSS_SELECTOR, "td")[0].text, 16) for r in written] == DAMAGED_WORDS["dual"]
    assert all("repaired" in r.text for r in written)
    assert cli_json("--image", p.server.image, "--mode", "dual", "check")["layouts"][0]["words"] == []
    assert not p.find(".map-marker")
    p.screenshot("repaired")


def test_a_stale_scan_is_refused(page):
    p = page("dual", "--allow-repair")
    # Another client repairs first: the page's scan is then stale.
    status, _, body = p.server.post_json("/api/repair", {"scan_id": p.scan()})
    assert status == 200, body
    after_first = digest(p.server.image)
    open_repair(p)
    p.find("#repair-confirm")[0].click()
    assert wait_for(lambda: "Not repaired" in p.notice())
    assert "is not the device as it is now" in p.notice()
    assert digest(p.server.image) == after_first
    # The 409 is the page's own doing, told in its notice; the console has it as a failed fetch.
    p.driver.get_log("browser")


def test_live_view_shows_another_process_write(page):
    p = page("mirror")
    p.find("#live-toggle")[0].click()
    assert wait_for(lambda: p.find("#live-badge"))
    scan = p.scan()
    run("--image", p.server.image, "--mode", "mirror", "write", "0", "--hex", "5a5b")
    assert wait_for(lambda: p.scan() != scan, timeout=5)
    cells = p.find(".byte[data-offset='0']")
    assert cells[0].text == "5a" and "changed" in cells[0].get_attribute("class")
    assert "live · read-only" in p.find("#live-badge")[0].text
    p.screenshot("live")
    p.find("#live-toggle")[0].click()
    assert wait_for(lambda: not p.find("#live-badge"))


def test_a_held_device_offers_no_live_view(page):
    p = page("dual", "--allow-repair")
    assert p.find("#live-toggle")[0].get_attribute("disabled") is not None


def test_hex_view_keys_goto_and_raw_view(page):
    p = page("mirror")
    view = p.find("#hex-view")[0]
    view.click()
    goto = p.find("#goto-offset")[0]
    goto.send_keys("0x1000")
    p.find("#goto-form button")[0].click()
    assert wait_for(lambda: p.find(".byte.cursor[data-offset='4096']"))
    assert "record 0x1000" in p.find("#value-inspector")[0].text
    from selenium.webdriver.common.keys import Keys
    p.find("#hex-view")[0].send_keys(Keys.PAGE_DOWN)
    assert wait_for(lambda: p.find(".byte.cursor[data-offset='4288']"))
    p.find("#hex-view-choice option[value='raw']")[0].click()
    assert wait_for(lambda: p.find(".hex-title")[0].text == "device bytes")
    assert p.find(".byte.cursor")[0].get_attribute("data-offset") == str(4288 * 2)


def test_screenshot_for_the_docs(page, image):
    made = image("dual", "till.img")
    p = page("dual", "--allow-repair", path=os.path.basename(made), cwd=os.path.dirname(made))
    p.find(".map-marker")[0].click()
    assert wait_for(lambda: p.find(".byte.cursor[data-offset='8']"))
    p.find("tr.finding")[0].click()
    # docs/inspector.png is this one: the map, the bytes and the findings.
    p.screenshot("inspector", height=900)
