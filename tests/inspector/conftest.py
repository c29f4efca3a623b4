import os
import sys

import pytest

sys.path.insert(0, os.path.dirname(__file__))

from fixtures import Server, make_image  # noqa: E402


@pytest.fixture
def image(tmp_path):
    """make(layout) -> the path of a fresh fixture image of that layout."""
    def make(layout, name=None):
        return make_image(str(tmp_path / (name or f"{layout}.img")), layout)
    return make


@pytest.fixture
def serve():
    """serve(image, layout, *args) -> a running Server, stopped afterwards."""
    servers = []

    def start(path, layout, *args, **kwargs):
        server = Server(path, layout, *args, **kwargs)
        servers.append(server)
        return server
    yield start
    for server in servers:
        assert server.stop() == 0, server.process.stderr
