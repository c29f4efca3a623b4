"""Fixture images with known damage in each layout, made by sramctl itself,
and a running `sramctl serve` on one of them."""
import hashlib
import http.client
import json
import os
import signal
import subprocess
import time
import urllib.parse

SRAMCTL = os.environ.get("SRAMCTL", "sramctl")
IMAGE_SIZE = "64K"
TEXT = "The totals live here: 1234.56 in the till, 42 tickets sold.".encode().hex()
RECORD = "0x1000:256"
RECORD_PAYLOAD = "0102030405060708"
LOG_CODES = ["3", "7", "0x41"]

# Device bytes written through the plain layout to damage one copy of a word:
# (device offset, hex). For the mirror layout logical 0x10 has copy 1 at
# device 0x20 and logical 0x6000 (the reserved block) at 0xc000; for the
# dual-bank layout logical 0x8 of bank A at device 0x10, and logical 0x800
# of bank B at device 0x8000 + 0x1000.
DAMAGE = {
    "plain": [],
    "mirror": [("0x20", "ee"), ("0xc000", "5a")],
    "dual": [("0x10", "ee"), ("0x9000", "55")],
}
# The logical offsets of the damaged words, as check reports them.
DAMAGED_WORDS = {"plain": [], "mirror": [0x10, 0x6000], "dual": [0x8, 0x800]}


def run(*args, check=True, **kwargs):
    return subprocess.run([SRAMCTL, *args], check=check, capture_output=True, text=True, **kwargs)


def cli_json(*args):
    """The fields of `sramctl --json ...`, whatever its exit status."""
    done = run("--json", *args, check=False)
    document = json.loads(done.stdout)
    for key in ("json_format_version", "version", "exit_status"):
        document.pop(key, None)
    return document


def make_image(path, layout):
    run("--image", path, "--create", "--size", IMAGE_SIZE, "--mode", layout, "write", "0", "--hex", TEXT)
    run("--image", path, "--mode", layout, "log", "add", *LOG_CODES)
    offset, size = RECORD.split(":")
    run("--image", path, "--mode", layout, "record", "write", offset, size, "--hex", RECORD_PAYLOAD)
    for at, value in DAMAGE[layout]:
        run("--image", path, "write", at, "--hex", value)
    return path


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


class Server:
    """`sramctl --image IMAGE --mode LAYOUT serve ...`, its first line read."""

    def __init__(self, image, layout, *serve_args, json_output=False, cwd=None, device_file=False):
        self.image = os.path.join(cwd, image) if cwd else image
        self.layout = layout
        args = [SRAMCTL, "--device" if device_file else "--image", image, "--mode", layout]
        if json_output:
            args.append("--json")
        args += ["serve", "--record", RECORD, *serve_args]
        self.process = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                        cwd=cwd)
        self.first_line = self.process.stdout.readline()
        if not self.first_line:
            raise RuntimeError("serve printed nothing: " + self.process.stderr.read())
        if json_output:
            self.url = json.loads(self.first_line)["url"]
        else:
            self.url = self.first_line.strip()
        parsed = urllib.parse.urlparse(self.url)
        self.port = parsed.port
        self.token = parsed.fragment.split("=", 1)[1]

    def request(self, method, path, body=None, headers=None, token=True, host=None):
        """(status, headers, body bytes) of one request on a new connection."""
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        connection.putrequest(method, path, skip_host=True, skip_accept_encoding=True)
        connection.putheader("Host", host if host is not None else f"127.0.0.1:{self.port}")
        if token:
            connection.putheader("X-Inspector-Token", self.token)
        for name, value in (headers or {}).items():
            connection.putheader(name, value)
        data = body.encode() if isinstance(body, str) else body
        if data is not None or method == "POST":
            connection.putheader("Content-Length", str(len(data or b"")))
        connection.endheaders(data)
        response = connection.getresponse()
        answer = (response.status, {k.lower(): v for k, v in response.getheaders()}, response.read())
        connection.close()
        return answer

    def get_json(self, path):
        status, _, body = self.request("GET", path)
        assert status == 200, body
        return json.loads(body)

    def post_json(self, path, document, origin=True):
        headers = {"Content-Type": "application/json"}
        if origin:
            headers["Origin"] = f"http://127.0.0.1:{self.port}"
        return self.request("POST", path, json.dumps(document), headers)

    def stop(self, sig=signal.SIGTERM):
        """Stops the server by a signal; its exit status."""
        if self.process.poll() is None:
            self.process.send_signal(sig)
        try:
            status = self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise
        self.process.stdout.close()
        self.process.stderr.close()
        return status


def wait_for(condition, timeout=5.0, step=0.05):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(step)
    return condition()
