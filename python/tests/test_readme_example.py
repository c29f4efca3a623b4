"""The README's example runs as shown, in a process of its own: it loads the
library itself."""

import os
import pathlib
import re
import subprocess
import sys

README = pathlib.Path(__file__).resolve().parents[1] / "README.md"


def test_the_readme_example_prints_what_the_readme_shows():
    text = README.read_text()
    example = re.search(r"## Example\n\n```python\n(.*?)```", text, re.DOTALL).group(1)
    shown = re.search(r"prints\n\n```text\n(.*?)```", text, re.DOTALL).group(1)
    paths = [str(README.parent), os.environ.get("PYTHONPATH")]
    env = dict(os.environ, PYTHONPATH=os.pathsep.join(filter(None, paths)))
    run = subprocess.run(
        [sys.executable, "-c", example], env=env, capture_output=True, text=True, timeout=60
    )
    assert run.stderr == ""
    assert run.stdout == shown
