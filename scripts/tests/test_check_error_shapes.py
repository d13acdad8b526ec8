"""The error-shape check on small trees of its own: each shape the libraries gave up is found
where it is planted, the two shapes they keep pass, and the C interfaces keep theirs."""

import pytest

from checktree import run_checker


def check(files):
    """Runs the checker on a tree of the given files; its exit status and output."""
    return run_checker("check-error-shapes.py", files)


PLANTED = [
    ("setupctrls/formats/picture.h",
     "QImage decodePicture(const QByteArray &data, QString *error = nullptr);\n",
     "pointer-message"),
    ("cardsettings/reader.h",
     "bool readPlan(const QString &name, std::string &error);\n",
     "std-string-message"),
    ("cardsettings/reader.h",
     "std::optional<Plan> parsePlan(const QByteArray &text, PlanTextError &error);\n",
     "error-struct"),
    ("fileio/device.h",
     "class Device\n{\npublic:\n    const QString &error() const;\n};\n",
     "error-accessor"),
    ("dalvex32/backend.h",
     "struct Ports\n{\n    virtual const std::string &error() const = 0;\n};\n",
     "error-accessor"),
    ("adsample/commandline/options.h",
     "enum class Mode { Window, Read, Wrong };\n",
     "wrong-mode"),
    ("adsample/session/ports.h",
     "// Empty while the ports work; why access was refused.\nQString refusal();\n",
     "empty-for-success"),
    ("startup/check.h",
     "// The problem with the name, empty on success.\nQString nameProblem(const QString &n);\n",
     "empty-for-success"),
    ("adsample/windows/window.h",
     "// Starts logging. False, with the reason shown, when it cannot.\n"
     "bool startLogging(const QString &path);\n",
     "reason-shown"),
    ("settings/setupwindow/menu.h",
     "// Open and save. Failures are told in a message box over the window.\n"
     "bool save(const QString &name);\n",
     "reason-shown"),
]


@pytest.mark.parametrize("path, text, shape", PLANTED, ids=[p[2] + ":" + p[0] for p in PLANTED])
def test_a_planted_shape_that_was_given_up_is_found_with_its_file_and_line(path, text, shape):
    code, output = check({path: "#pragma once\n\n" + text})
    assert code == 1, output
    assert f"{path}:" in output and f": {shape}: " in output, output
    # The line named is the declaration's or its comment's, within the planted text.
    named = int(output.split(f"{path}:")[1].split(":")[0])
    assert 3 <= named <= 2 + text.count("\n"), (named, output)


KEPT = {
    "fileio/userfile.h":
        "#pragma once\n"
        "// False, with the message in error, when the file was not written.\n"
        "bool writeUserFile(const QString &name, const QByteArray &bytes, QString &error);\n"
        "class UserFile\n{\npublic:\n    bool commit();\n    QString errorString() const;\n};\n",
    "cardsettings/cardsettings.h":
        "#pragma once\n"
        "std::optional<Settings> parseSettingsText(const QByteArray &text, int &errorLine,\n"
        "                                          QString &error);\n"
        "std::optional<quint32> parseHexAddress(const QString &text);\n"
        "void note(const std::string &line);\n",
    # The port library has no Qt: its message is a std::string.
    "dalvex32/cardfile.h":
        "#pragma once\n"
        "bool loadCardFile(const std::string &path, CardConfig &card, std::string &error);\n"
        "struct Ports\n{\n    virtual bool refused() const = 0;\n"
        "    virtual const std::string &errorString() const = 0;\n};\n",
    # Catching the card library's exception is no shape of reporting.
    "adsample/session/cardsession.h":
        "#pragma once\nQString refusalText(const vxcard::Error &error);\n",
    # Tests, fuzzers and the example programs are no library.
    "adsample/windows/tests/helper.h": "#pragma once\nbool run(QString *error);\n",
    "fuzz/corpus.h": "#pragma once\nbool seed(QString *error);\n",
    "examples/card.h": "#pragma once\nbool run(QString *error);\n",
}


def test_the_two_shapes_that_stay_pass():
    code, output = check(KEPT)
    assert code == 0, output
    assert "Every failure is reported in one of the two shapes (4 library headers)" in output


@pytest.mark.parametrize("path, allowed", [
    ("dalvex32/dalvex32ext.h", True),
    ("adsample/card/vx8212.h", True),
    ("adsample/card/vx8212f.h", False),
    ("cardsettings/dalvex32ext.h", False),
])
def test_only_the_c_interfaces_keep_a_text_that_is_null_for_success(path, allowed):
    header = ("#pragma once\n/* NULL while port access works; once it has been refused, why. */\n"
              "const char *DalvexError(void);\n")
    code, output = check({path: header})
    assert code == (0 if allowed else 1), output
    if allowed:
        assert f"allowed: {path}: empty-for-success: " in output
    else:
        assert f"{path}:2: empty-for-success" in output


def test_a_message_as_std_string_is_refused_where_the_library_has_qt():
    declaration = "#pragma once\nbool readCard(std::istream &in, std::string &error);\n"
    assert check({"adsample/card/reader.h": declaration})[0] == 0
    code, output = check({"adsample/session/reader.h": declaration})
    assert code == 1 and "adsample/session/reader.h:2: std-string-message" in output, output


def test_a_tree_without_library_headers_fails_as_nothing_checked():
    status, output = check({"README.md": "no headers here\n"})
    assert status == 1
    assert "nothing to check" in output
