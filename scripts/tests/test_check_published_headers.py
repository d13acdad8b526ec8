"""The check of published headers on small CMake projects of its own: each configured with the
project's own cmake/VxHeaders.cmake, whose list of libraries the check then reads."""

import os
import subprocess
import sys
import tempfile

import pytest

SCRIPTS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CHECKER = os.path.join(SCRIPTS, "check-published-headers.py")
HEADERS_MODULE = os.path.join(os.path.dirname(SCRIPTS), "cmake", "VxHeaders.cmake")
# The cmake the build was configured with, when the suite runs the test.
CMAKE = os.environ.get("CMAKE", "cmake")
WRITE_MANIFEST = "vx_write_library_manifest(${PROJECT_BINARY_DIR}/library-manifest.txt)\n"

# Two libraries in one folder, as the window helpers are, and one above them whose header
# includes the error box's.
FILES = {
    "helpers/errorbox.h": "#pragma once\nvoid showError(void);\n",
    "helpers/errorbox.c": '#include "errorbox.h"\nvoid showError(void) {}\n',
    "helpers/labelsize.h": "#pragma once\nint labelWidth(void);\n",
    "helpers/labelsize.c": '#include "labelsize.h"\nint labelWidth(void) { return 1; }\n',
    "window/window.h": '#pragma once\n#include "errorbox.h"\nvoid openWindow(void);\n',
    "window/window.c": '#include "window.h"\n#include "labelsize.h"\n'
                       "void openWindow(void) { showError(); labelWidth(); }\n",
}

HELPERS = """
add_library(errorbox STATIC errorbox.c errorbox.h)
add_library(labelsize STATIC labelsize.c labelsize.h)
vx_publish_headers(errorbox)
vx_publish_headers(labelsize)
"""


def window(links):
    return f"""
add_library(window STATIC window.c window.h)
vx_publish_headers(window)
target_link_libraries(window {links})
"""


MENDED = window("PUBLIC errorbox PRIVATE labelsize")


def configure(root, window_text, helpers_text=HELPERS, top_text=""):
    """Writes FILES and a project of the two folders with the given targets into root and
    configures it; the build folder."""
    for path, text in FILES.items():
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), "w", encoding="utf-8") as out:
            out.write(text)
    for path, text in (("helpers/CMakeLists.txt", helpers_text),
                       ("window/CMakeLists.txt", window_text),
                       ("CMakeLists.txt",
                        "cmake_minimum_required(VERSION 3.25)\nproject(rooms LANGUAGES C)\n"
                        f'include("{HEADERS_MODULE}")\nadd_subdirectory(helpers)\n'
                        f"add_subdirectory(window)\n{top_text}\n"
                        + WRITE_MANIFEST)):
        with open(os.path.join(root, path), "w", encoding="utf-8") as out:
            out.write(text)
    build = os.path.join(root, "build")
    configured = subprocess.run([CMAKE, "-S", root, "-B", build], capture_output=True, text=True)
    assert configured.returncode == 0, configured.stdout + configured.stderr
    return build


def check(window_text, helpers_text=HELPERS):
    """The check's status and output on a project of FILES with the given targets."""
    with tempfile.TemporaryDirectory() as root:
        build = configure(root, window_text, helpers_text)
        done = subprocess.run([sys.executable, CHECKER, build, root],
                              capture_output=True, text=True)
        return done.returncode, done.stdout


def test_libraries_that_publish_their_own_headers_and_link_what_they_need_pass():
    code, output = check(MENDED)
    assert code == 0, output
    assert "3 libraries" in output


@pytest.mark.parametrize("window_text, helpers_text, says", [
    # The folder of the source: the label size's header is on the error box's users' path.
    (MENDED, HELPERS.replace("vx_publish_headers(errorbox)", "target_include_directories("
                             "errorbox PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})"),
     "errorbox: publishes helpers/, which holds helpers/labelsize.h, not one of its headers"),
    # What the window's header does not include, linked PUBLIC.
    (window("PUBLIC errorbox labelsize"), HELPERS,
     "window: links labelsize PUBLIC, but none of its headers includes one of labelsize's: "
     "link it PRIVATE"),
    # What the window's header includes, linked PRIVATE: its users would not find it.
    (window("PRIVATE errorbox labelsize"), HELPERS,
     "window: window/window.h includes errorbox.h, so its users need errorbox: link it PUBLIC"),
    # What the window's header includes, not linked at all.
    (window("PRIVATE labelsize"), HELPERS,
     "window: window/window.h includes errorbox.h, a header of errorbox, which it does not "
     "link PUBLIC"),
])
def test_a_library_that_puts_more_or_less_on_its_users_path_is_named(window_text, helpers_text,
                                                                      says):
    code, output = check(window_text, helpers_text)
    assert code == 1, output
    assert says in output, output


@pytest.mark.parametrize("include, builds", [
    ('"window.h"', True),
    ('"errorbox.h"', True),
    # The label size sits beside the error box, and the window links it PRIVATE.
    ('"labelsize.h"', False),
    ("<labelsize.h>", False),
])
def test_a_user_finds_the_headers_of_what_it_links_and_no_other(include, builds):
    """A planted program that links the window alone, as a program links its window library."""
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "planted"))
        with open(os.path.join(root, "planted", "planted.c"), "w", encoding="utf-8") as out:
            out.write(f"#include {include}\nint main(void) {{ return 0; }}\n")
        build = configure(root, MENDED, top_text="add_executable(planted planted/planted.c)\n"
                                                 "target_link_libraries(planted PRIVATE window)\n")
        built = subprocess.run([CMAKE, "--build", build, "--target", "planted"],
                               capture_output=True, text=True)
        assert (built.returncode == 0) == builds, built.stdout + built.stderr
        if not builds:
            assert "No such file" in built.stdout + built.stderr
