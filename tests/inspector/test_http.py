"""The inspector's HTTP answers through a real socket: the request guard,
the headers every answer carries, bad requests, the documents beside the
commands' --json output, the live streams' cap, the dump, and the stop."""
import json
import signal
import socket

import pytest

from fixtures import DAMAGED_WORDS, cli_json, digest, run, wait_for

SECURITY_HEADERS = {
    "content-security-policy": "default-src 'self'; frame-ancestors 'none'",
    "x-content-type-options": "nosniff",
    "cache-control": "no-store",
}


@pytest.fixture
def mirror(image, serve):
    return serve(image("mirror"), "mirror")


@pytest.fixture
def dual_held(image, serve):
    return serve(image("dual"), "dual", "--allow-repair")


# (what, method, path, headers beside the token, with token, host, status)
GUARD_CASES = [
    ("page without token", "GET", "/", {}, False, "127.0.0.1:{port}", 200),
    ("page by localhost", "GET", "/", {}, False, "localhost:{port}", 200),
    ("foreign host", "GET", "/", {}, False, "attacker.example:{port}", 421),
    ("host without port", "GET", "/api/info", {}, True, "127.0.0.1", 421),
    ("host on another port", "GET", "/api/info", {}, True, "127.0.0.1:1", 421),
    ("api without token", "GET", "/api/info", {}, False, "127.0.0.1:{port}", 403),
    ("api with token", "GET", "/api/info", {}, True, "127.0.0.1:{port}", 200),
    ("unknown api path", "GET", "/api/nothing", {}, True, "127.0.0.1:{port}", 404),
    ("unknown file", "GET", "/nothing.js", {}, False, "127.0.0.1:{port}", 404),
    ("put", "PUT", "/api/info", {}, True, "127.0.0.1:{port}", 405),
    ("options", "OPTIONS", "/api/repair", {}, False, "127.0.0.1:{port}", 405),
    ("post to a page path", "POST", "/", {"Content-Type": "application/json"}, True,
     "127.0.0.1:{port}", 405),
    ("post without origin", "POST", "/api/repair", {"Content-Type": "application/json"}, True,
     "127.0.0.1:{port}", 403),
    ("post from another origin", "POST", "/api/repair",
     {"Content-Type": "application/json", "Origin": "http://attacker.example"}, True,
     "127.0.0.1:{port}", 403),
    ("post as a form", "POST", "/api/repair",
     {"Content-Type": "application/x-www-form-urlencoded", "Origin": "http://127.0.0.1:{port}"},
     True, "127.0.0.1:{port}", 415),
    ("post without token", "POST", "/api/repair",
     {"Content-Type": "application/json", "Origin": "http://127.0.0.1:{port}"}, False,
     "127.0.0.1:{port}", 403),
]


@pytest.mark.parametrize("what,method,path,headers,token,host,status", GUARD_CASES,
                         ids=[c[0].replace(" ", "_") for c in GUARD_CASES])
def test_request_guard(mirror, what, method, path, headers, token, host, status):
    filled = {k: v.format(port=mirror.port) for k, v in headers.items()}
    got, answer_headers, body = mirror.request(method, path, body="{}" if method == "POST" else None,
                                               headers=filled, token=token,
                                               host=host.format(port=mirror.port))
    assert got == status, body
    for name, value in SECURITY_HEADERS.items():
        assert answer_headers.get(name) == value
    assert not any(name.startswith("access-control-") for name in answer_headers)
    if status != 200:
        assert answer_headers["content-type"] == "application/json"
        assert json.loads(body)["error"]["status"] == status


@pytest.mark.parametrize("path,mime", [
    ("/", "text/html; charset=utf-8"),
    ("/main.js", "text/javascript; charset=utf-8"),
    ("/hex_view.js", "text/javascript; charset=utf-8"),
    ("/inspector.css", "text/css; charset=utf-8"),
    ("/favicon.svg", "image/svg+xml"),
])
def test_page_files_have_their_mime_types(mirror, path, mime):
    status, headers, _ = mirror.request("GET", path, token=False)
    assert (status, headers["content-type"]) == (200, mime)


# (query, status): a hex window is at most 64 KiB and lies inside its view.
HEX_CASES = [
    ("view=raw&offset=0&length=65536", 200),
    ("view=logical&offset=0x10&length=16", 200),
    ("view=raw&offset=0&length=65537", 400),
    ("view=raw&offset=0x10000&length=1", 400),
    ("view=logical&offset=0x8000&length=1", 400),
    ("view=raw&offset=banana&length=1", 400),
    ("view=raw&length=16", 400),
    ("view=raw&offset=0&length=0", 400),
    ("view=sideways&offset=0", 400),
    ("view=raw&offset=99999999999999999999", 400),
]


@pytest.mark.parametrize("query,status", HEX_CASES, ids=[c[0] for c in HEX_CASES])
def test_hex_windows_are_bounded(mirror, query, status):
    got, _, body = mirror.request("GET", "/api/hex?" + query)
    assert got == status, body
    document = json.loads(body)
    if status == 200:
        assert document["length"] <= 65536
    else:
        assert document["error"]["message"]


def test_a_window_at_the_end_is_cut_there(mirror):
    window = mirror.get_json("/api/hex?view=raw&offset=0xfff0&length=64")
    assert (window["offset"], window["length"], len(window["hex"])) == (0xfff0, 16, 32)


def test_logical_window_shows_both_copies_of_a_damaged_word(mirror):
    window = mirror.get_json("/api/hex?view=logical&offset=0x10&length=2")
    (bank,) = window["banks"]
    assert bank["copy1"] != bank["copy2"]
    assert bank["copy1"][:2] == "ee"


# (path, the command whose --json fields it equals)
DOCUMENT_CASES = [
    ("/api/info", ["info"]),
    ("/api/log", ["log"]),
    ("/api/record?offset=0x1000&size=256", ["record", "show", "0x1000", "256"]),
]


@pytest.mark.parametrize("path,command", DOCUMENT_CASES, ids=[c[1][0] for c in DOCUMENT_CASES])
@pytest.mark.parametrize("layout", ["plain", "mirror", "dual"])
def test_documents_equal_the_commands_json(image, serve, layout, path, command):
    server = serve(image(layout), layout)
    assert server.get_json(path) == cli_json("--image", server.image, "--mode", layout, *command)


@pytest.mark.parametrize("layout", ["mirror", "dual"])
def test_check_equals_the_commands_json(image, serve, layout):
    server = serve(image(layout), layout)
    document = server.get_json("/api/check")
    assert document.pop("scan_id") >= 1
    assert document == cli_json("--image", server.image, "--mode", layout, "check")
    assert [w["offset"] for w in document["layouts"][0]["words"]] == DAMAGED_WORDS[layout]


def test_plain_layout_has_nothing_to_compare(image, serve):
    server = serve(image("plain"), "plain")
    assert all(report["words"] == [] for report in server.get_json("/api/check")["layouts"])


def test_record_outside_the_store_is_refused(mirror):
    status, _, body = mirror.request("GET", "/api/record?offset=0x7f00&size=0x1000")
    assert status == 400, body


# (body, status) of repairs on a server that may repair
REPAIR_BODY_CASES = [
    ("not json", 400),
    ("[1, 2]", 400),
    ('{"scan": 1}', 400),
    ('{"scan_id": "1"}', 400),
    ('{"scan_id": -1}', 400),
    ('{"scan_id": 99}', 409),
    ('{"scan_id": 1, "pad": "' + "x" * 5000 + '"}', 413),
]


@pytest.mark.parametrize("body,status", REPAIR_BODY_CASES, ids=[c[0][:20] for c in REPAIR_BODY_CASES])
def test_bad_repairs_change_nothing(dual_held, body, status):
    before = digest(dual_held.image)
    dual_held.get_json("/api/check")
    got, _, answer = dual_held.request(
        "POST", "/api/repair", body,
        {"Content-Type": "application/json", "Origin": f"http://127.0.0.1:{dual_held.port}"})
    assert got == status, answer
    assert json.loads(answer)["error"]["status"] == status
    assert digest(dual_held.image) == before


def test_repair_on_a_read_only_server_is_forbidden(image, serve):
    server = serve(image("dual"), "dual")
    before = digest(server.image)
    status, _, body = server.post_json("/api/repair", {"scan_id": server.get_json("/api/check")["scan_id"]})
    assert status == 403, body
    assert digest(server.image) == before


def test_repair_in_the_mirror_layout_is_forbidden(image, serve):
    server = serve(image("mirror"), "mirror", "--allow-repair")
    status, _, body = server.post_json("/api/repair", {"scan_id": server.get_json("/api/check")["scan_id"]})
    assert status == 403, body


def test_repair_mends_then_the_old_scan_is_stale(dual_held):
    scan = dual_held.get_json("/api/check")["scan_id"]
    status, _, body = dual_held.post_json("/api/repair", {"scan_id": scan})
    assert status == 200, body
    repaired = json.loads(body)
    assert repaired["layouts"][0]["repaired"] == 2 and repaired["layouts"][0]["left"] == 0
    assert repaired["scan_id"] != scan
    again, _, body = dual_held.post_json("/api/repair", {"scan_id": scan})
    assert again == 409, body
    assert cli_json("--image", dual_held.image, "--mode", "dual", "check")["layouts"][0]["words"] == []


def test_dump_is_the_image(mirror):
    status, headers, body = mirror.request("GET", "/api/dump")
    assert status == 200
    assert headers["content-type"] == "application/octet-stream"
    with open(mirror.image, "rb") as f:
        assert body == f.read()


def open_live_stream(server, query=""):
    connection = socket.create_connection(("127.0.0.1", server.port), timeout=5)
    connection.sendall((f"GET /api/live{query} HTTP/1.1\r\nHost: 127.0.0.1:{server.port}\r\n"
                        f"X-Inspector-Token: {server.token}\r\n\r\n").encode())
    head = connection.recv(4096).decode()
    return connection, head.split(" ")[1]


def test_live_streams_are_capped_and_leave_room(mirror):
    streams = [open_live_stream(mirror) for _ in range(4)]
    assert [status for _, status in streams] == ["200"] * 4
    extra, status = open_live_stream(mirror)
    assert status == "503"
    extra.close()
    # Other requests still get their answers while the streams are open.
    assert mirror.get_json("/api/info")["device_size"] == 65536
    for connection, _ in streams:
        connection.close()


def test_live_stream_tells_a_change(image, serve):
    server = serve(image("mirror"), "mirror")
    scan = server.get_json("/api/check")["scan_id"]
    connection, status = open_live_stream(server, f"?scan_id={scan}")
    assert status == "200"
    run("--image", server.image, "--mode", "mirror", "write", "0x40", "--hex", "abcd")
    received = b""

    def changed():
        nonlocal received
        try:
            received += connection.recv(4096)
        except socket.timeout:
            pass
        return b"event: change" in received
    assert wait_for(changed, timeout=3)
    data = received.split(b"event: change\ndata: ", 1)[1].split(b"\n", 1)[0]
    event = json.loads(data)
    assert event["scan_id"] > scan
    # An image tells that it changed; the bytes show where.
    window = server.get_json("/api/hex?view=logical&offset=0x40&length=2")
    assert window["banks"][0]["copy1"] == "abcd"
    connection.close()


def test_json_first_line_gives_url_port_and_token(image, serve):
    server = serve(image("mirror"), "mirror", json_output=True)
    document = json.loads(server.first_line)
    assert document["url"] == f"http://127.0.0.1:{document['port']}/#token={document['token']}"
    assert len(document["token"]) == 32


@pytest.mark.parametrize("sig", [signal.SIGINT, signal.SIGTERM], ids=["sigint", "sigterm"])
def test_a_signal_stops_the_server_cleanly(image, serve, sig):
    server = serve(image("mirror"), "mirror", "--allow-repair")
    server.get_json("/api/check")
    assert server.stop(sig) == 0
    # The device is released: another command may write to it now.
    assert run("--image", server.image, "--mode", "mirror", "write", "0", "--hex", "00").returncode == 0


def test_record_argument_must_lie_inside_the_store(image):
    done = run("--image", image("mirror"), "--mode", "mirror", "serve", "--record", "0x7f00:0x1000",
               check=False)
    assert done.returncode == 2, done.stderr
    assert "--record" not in done.stdout


def test_port_names_the_port(image, serve):
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    server = serve(image("mirror"), "mirror", "--port", str(port))
    assert server.port == port
    assert server.get_json("/api/info")["device_size"] == 65536


def test_a_device_file_another_process_holds_is_served_read_only(image, serve, tmp_path):
    import fcntl
    device = str(tmp_path / "device.bin")
    with open(image("mirror"), "rb") as source, open(device, "wb") as target:
        target.write(source.read())
    with open(device, "r+b") as held:
        fcntl.flock(held, fcntl.LOCK_EX | fcntl.LOCK_NB)
        held_by_serve = run("--device", device, "--mode", "mirror", "serve", "--allow-repair",
                            check=False)
        assert held_by_serve.returncode == 3, held_by_serve.stderr
        assert "another process is using it" in held_by_serve.stderr
        server = serve(device, "mirror", device_file=True)
        words = server.get_json("/api/check")["layouts"][0]["words"]
        assert [w["offset"] for w in words] == DAMAGED_WORDS["mirror"]
        scan = server.get_json("/api/session")["scan_id"]
        connection, status = open_live_stream(server, f"?scan_id={scan}")
        assert status == "200"
        held.seek(0x40)
        held.write(b"\x11\x22")
        held.flush()
        received = b""

        def changed():
            nonlocal received
            received += connection.recv(4096)
            return b"event: change" in received
        # A copy is read again and tells the bytes that changed.
        assert wait_for(changed, timeout=3)
        event = json.loads(received.split(b"event: change\ndata: ", 1)[1].split(b"\n", 1)[0])
        assert event == {"scan_id": scan + 1, "changes": [[0x40, 2]]}
        connection.close()
        window = server.get_json("/api/hex?view=raw&offset=0x40&length=2")
        assert window["hex"] == "1122"
