"""Runs every command of README.md's "Using the library" as it stands.

    python3 run_commands.py README.md WORK_FOLDER

The section's indented blocks are of three kinds:
  - a file list (between <!-- installed on ... --> and <!-- end -->): left
    alone, scripts/downstream.sh holds installs to it;
  - a CMakeLists.txt (it starts with cmake_minimum_required): written into
    each target's folder, for the commands that configure it;
  - commands: each line that ends in a comment naming a target (# Linux
    x86_64, # Linux i386, # Windows i686, # Windows x86_64) starts the
    commands of that target, which run together in bash, with $P that
    target's scratch install. Every group runs in the order written and in
    one folder, the user's, holding app.c and start.c (tests/readme), as a
    user runs them one after the other: a folder that two targets share
    fails as it fails the user. A block after <!-- run in the source folder
    --> runs in the source folder instead. Every Windows program such
    commands make is run under wine of the target's width, with the
    install's DLLs put beside it.
A block of any other kind fails the run, so that none goes unchecked.
"""

import os
import pathlib
import re
import shutil
import subprocess
import sys

TARGETS = {  # the target's comment: its wine architecture, None on Linux
    "Linux x86_64": None,
    "Linux i386": None,
    "Windows i686": "win32",
    "Windows x86_64": "win64",
}
TAG = re.compile(r"#\s*(" + "|".join(TARGETS) + r")\s*$")
SOURCE = pathlib.Path(__file__).resolve().parents[2]
PROGRAMS = pathlib.Path(__file__).resolve().parent


def section(readme: str) -> str:
    start = readme.index("\n## Using the library\n")
    end = readme.index("\n## ", start + 1)
    return readme[start:end]


def blocks(text: str):
    """(block lines, the marker before it) of every indented block."""
    lines = text.split("\n")
    index = 0
    while index < len(lines):
        if not lines[index].startswith("    "):
            index += 1
            continue
        before = next((l for l in reversed(lines[:index]) if l.strip()), "")
        block = []
        while index < len(lines) and (lines[index].startswith("    ") or not lines[index].strip()):
            block.append(lines[index][4:])
            index += 1
        while block and not block[-1].strip():
            block.pop()
        yield block, before.strip()


def logical_lines(block):
    """The block's lines with their continuations (a trailing \\) joined."""
    joined = []
    for line in block:
        if joined and joined[-1].endswith("\\"):
            joined[-1] += "\n" + line
        else:
            joined.append(line)
    return joined


def groups(block):
    """(target, commands) for each run of lines under a target's comment."""
    found = []
    for line in logical_lines(block):
        tag = TAG.search(line)
        if tag:
            found.append((tag.group(1), [line]))
        elif found:
            found[-1][1].append(line)
        else:
            raise SystemExit(f"README: a command block names no target first:\n{line}")
    return found


def prefix_of(work: pathlib.Path, target: str) -> pathlib.Path:
    return work / "prefix" / target.replace(" ", "-").lower()


def run_windows_programs(folder: pathlib.Path, prefix: pathlib.Path, arch: str, since: float):
    for program in sorted(folder.rglob("*.exe")):
        # CMake's own probes of the compiler are no programs of the README's.
        if program.stat().st_mtime < since or "CMakeFiles" in program.parts:
            continue
        for dll in (prefix / "bin").glob("*.dll"):  # the target's, over another's
            shutil.copy(dll, program.parent)
        print(f"   wine: {program.relative_to(folder)}", flush=True)
        subprocess.run(
            ["bash", str(SOURCE / "scripts/wine-run.sh"), arch, str(program)], check=True
        )


def main(readme_path: str, work_path: str) -> None:
    work = pathlib.Path(work_path).resolve()
    env = {k: v for k, v in os.environ.items() if k not in ("RAZAZIZ_DEVICE", "RB24SIM_IMAGE")}
    user = work / "run"
    user.mkdir(parents=True, exist_ok=True)
    for program in ("app.c", "start.c"):
        shutil.copy(PROGRAMS / program, user)
    count = 0
    for block, before in blocks(section(pathlib.Path(readme_path).read_text())):
        if before.startswith("<!-- installed on "):
            continue
        if block[0].startswith("cmake_minimum_required("):
            (user / "CMakeLists.txt").write_text("\n".join(block) + "\n")
            continue
        in_source = before == "<!-- run in the source folder -->"
        for target, commands in groups(block):
            folder = SOURCE if in_source else user
            script = "\n".join(commands)
            print(f"== README, {target}:\n{script}", flush=True)
            stamp = user / ".stamp"
            stamp.touch()
            since = stamp.stat().st_mtime
            prefix = prefix_of(work, target)
            subprocess.run(
                ["bash", "-euo", "pipefail", "-c", script],
                cwd=folder,
                env=dict(env, P=str(prefix)),
                check=True,
            )
            if TARGETS[target] and not in_source:
                run_windows_programs(folder, prefix, TARGETS[target], since)
            count += 1
    print(f"README: {count} groups of commands ran")


if __name__ == "__main__":
    try:
        main(*sys.argv[1:])
    except subprocess.CalledProcessError as failure:
        raise SystemExit(f"README: a command failed ({failure.returncode})") from None
