"""Runs one of the tree checkers in scripts/ on a small tree of files of a test's own."""

import os
import subprocess
import sys
import tempfile

SCRIPTS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def run_checker(checker, files):
    """Runs scripts/<checker> on a tree of the given files (path: text); its exit status and
    output."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as out:
                out.write(text)
        done = subprocess.run([sys.executable, os.path.join(SCRIPTS, checker), root],
                              capture_output=True, text=True)
        return done.returncode, done.stdout
