"""The layer check on small trees of its own: an include in angle brackets that names a project
header counts as a quoted one does, and the system's headers do not."""

import pytest

from checktree import run_checker


def check(files):
    """Runs the checker on a tree of the given files; its exit status and output."""
    return run_checker("check-includes.py", files)


BOARD = {"setupctrls/boardview/tboardimage.h": "#pragma once\n"}


@pytest.mark.parametrize("include, status, says", [
    ("<boardview/tboardimage.h>", 1, "cardsettings/ may not use setupctrls/"),
    ('"boardview/tboardimage.h"', 1, "cardsettings/ may not use setupctrls/"),
    ("<tboardimage.h>", 1, "cardsettings/ may not use setupctrls/"),
    ("<QWidget>", 0, "every folder keeps to its layer"),
    ("<string.h>", 0, "every folder keeps to its layer"),
    ("<otherroom/tboardimage.h>", 0, "every folder keeps to its layer"),
])
def test_a_lower_layer_reaching_up_is_refused_however_it_writes_the_include(include, status, says):
    tree = dict(BOARD)
    tree["cardsettings/cardsettings.cpp"] = f"#include {include}\n"
    code, output = check(tree)
    assert code == status, output
    assert says in output


def test_a_layer_may_include_the_ones_below_it_in_angle_brackets():
    tree = {"cardsettings/cardsettings.h": "#pragma once\n",
            "settings/setupwindow/tmainform.cpp": "#include <cardsettings.h>\n"}
    code, output = check(tree)
    assert code == 0, output
