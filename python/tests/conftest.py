"""Runs each case in a Python process of its own: the port library chooses its ports once per
process, and the simulated card keeps its outputs for as long as the process lives."""

import json
import os
import subprocess
import sys
import textwrap
from dataclasses import dataclass, field
from typing import List, Optional

import pytest

PACKAGE_FOLDER = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Opens the card for a case's code; the case prints its findings with report().
PRELUDE = """\
import json, os, sys
import vx8212

def report(**values):
    print(json.dumps(values), flush=True)

def mark(text):
    # A note in the port trace, between the lines of the port operations.
    with open(os.environ["DALVEX32_TRACE"], "a") as trace:
        trace.write("# mark " + text + "\\n")
"""


@dataclass
class Run:
    returncode: int
    stdout: str
    stderr: str
    trace_lines: List[str] = field(default_factory=list)

    @property
    def reports(self) -> List[dict]:
        return [json.loads(line) for line in self.stdout.splitlines() if line.startswith("{")]

    @property
    def report(self) -> dict:
        assert len(self.reports) == 1, self.stdout + self.stderr
        return self.reports[0]

    def operations(self, after: Optional[str] = None, before: Optional[str] = None) -> List[str]:
        """The port operations of the trace, between the marks named (the ends: the whole)."""
        lines = self.trace_lines
        if after is not None:
            lines = lines[lines.index("# mark " + after) + 1 :]
        if before is not None:
            lines = lines[: lines.index("# mark " + before)]
        return [line for line in lines if not line.startswith("#")]

    def notes(self) -> List[str]:
        """What the simulated card noted: frames its parts ignored."""
        return [
            line for line in self.trace_lines if line.startswith("#") and "# mark " not in line
        ]


@pytest.fixture
def card_file(tmp_path):
    """Writes a simulated card's text file and returns its path."""

    def write(text: str, name: str = "card.txt") -> str:
        path = tmp_path / name
        path.write_text(textwrap.dedent(text))
        return str(path)

    return write


@pytest.fixture
def run(tmp_path):
    """Runs code after PRELUDE in a new Python process and returns what it printed and the
    port trace. With simulated=True (the default) the code runs on the simulated card of
    card_file, chosen with vx8212.use_simulated_card(); otherwise the port library's mode
    is one it refuses, so that no case ever reaches the machine's ports."""

    def start(
        code: str,
        card_file: Optional[str] = None,
        simulated: bool = True,
        env: Optional[dict] = None,
        args: Optional[List[str]] = None,
        script: Optional[str] = None,
    ) -> Run:
        trace = tmp_path / "trace.txt"
        if trace.exists():
            trace.unlink()
        environment = {
            k: v for k, v in os.environ.items() if not k.startswith("DALVEX32_")
        }
        environment["DALVEX32_MODE"] = "refused-unless-the-case-chooses-the-simulated-card"
        environment["DALVEX32_TRACE"] = str(trace)
        environment["PYTHONPATH"] = os.pathsep.join(
            [PACKAGE_FOLDER] + [p for p in [os.environ.get("PYTHONPATH")] if p]
        )
        environment["PYTHONDONTWRITEBYTECODE"] = "1"
        environment.update(env or {})
        if script is not None:
            command = [sys.executable, script] + (args or [])
        else:
            choice = ""
            if simulated:
                choice = f"vx8212.use_simulated_card({card_file!r})\n"
            command = [sys.executable, "-c", PRELUDE + choice + textwrap.dedent(code)]
        finished = subprocess.run(
            command,
            env=environment,
            cwd=str(tmp_path),
            capture_output=True,
            text=True,
            timeout=120,
        )
        lines = trace.read_text().splitlines() if trace.exists() else []
        return Run(finished.returncode, finished.stdout, finished.stderr, lines)

    return start
