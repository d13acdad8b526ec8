"""The example a user copies, examples/read_card.py, on the simulated card."""

import os
import re

import pytest

EXAMPLE = os.path.join(
    os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "examples", "read_card.py"
)

INPUT_LINE = re.compile(r"^input +(\d+): +(-?\d+\.\d{4}) V$")


def inputs(stdout):
    found = [INPUT_LINE.match(line) for line in stdout.splitlines()]
    return [(int(m.group(1)), float(m.group(2))) for m in found if m]


@pytest.mark.parametrize(
    "card_text, header, channels",
    [
        (None, "card at 300: configuration 07, 16 inputs, -5 to 5 V", 16),
        ("config 06\n", "card at 300: configuration 06, 8 inputs, -5 to 5 V", 8),
        ("config 01\n", "card at 300: configuration 01, 16 inputs, 0 to 20 V", 16),
    ],
)
def test_the_example_reads_every_input_and_sees_dac_0_on_input_2(
    run, card_file, card_text, header, channels
):
    env = {"DALVEX32_MODE": "sim"}
    if card_text is not None:
        env["DALVEX32_SIM_CONFIG"] = card_file(card_text)
    result = run("", script=EXAMPLE, env=env)
    assert result.returncode == 0, result.stderr
    lines = result.stdout.splitlines()
    assert lines[0] == header
    # The built-in card's levels, input by input.
    assert inputs(result.stdout)[:1] == [(0, pytest.approx(1.5, abs=1e-3))]
    assert [number for number, _ in inputs(result.stdout)] == list(range(channels))
    assert lines[-2:] == ["DAC 0 set to 2.39990234375 V", "loopback: input 2 reads 2.3999 V: ok"]
    assert result.stderr == ""
    # Leaving the block wrote 0 V to both DACs, after the loopback's poll.
    reference = run(
        """
        with vx8212.Card(0x300) as card:
            mark("zero")
            card.set_dac(0, 0.0)
            card.set_dac(1, 0.0)
            mark("zeroed")
        """,
        env=env,
        simulated=False,
    ).operations(after="zero", before="zeroed")
    operations = result.operations()
    assert operations[-len(reference) :] == reference
    assert operations[-len(reference) - 1].startswith("inw 300 ")


def test_the_example_says_when_the_loopback_is_not_seen(run, card_file):
    env = {"DALVEX32_MODE": "sim", "DALVEX32_SIM_CONFIG": card_file("channel 2 dc 0.5\n")}
    result = run("", script=EXAMPLE, env=env)
    assert result.returncode == 1
    assert result.stdout.splitlines()[-1] == (
        "loopback: input 2 reads 0.5000 V: is DAC 0 wired to input 2?"
    )


@pytest.mark.parametrize(
    "args, env, status, message",
    [
        ([], {"DALVEX32_MODE": "simulator"}, 1, "read_card: DALVEX32_MODE is 'simulator'; "),
        (["FFF8"], {"DALVEX32_MODE": "sim"}, 1, "read_card: Base address FFF8 puts the "),
        (["280"], {"DALVEX32_MODE": "sim"}, 1, "read_card: no card seems to answer at 280"),
        (["3OO"], {"DALVEX32_MODE": "sim"}, 2, "read_card: '3OO' is not a hexadecimal base"),
    ],
)
def test_the_example_reports_a_refusal_in_a_sentence(run, args, env, status, message):
    result = run("", script=EXAMPLE, args=args, env=env)
    assert result.returncode == status
    assert result.stderr.startswith(message)
    assert "Traceback" not in result.stderr
