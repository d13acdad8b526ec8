"""The package on the simulated card: what lands on the card's ports and what Python sees."""

import ctypes
import os

import pytest

# Input levels of a card whose inputs stand still, one distinct level per input.
LEVELS = [-4.5, -3.25, 0.0, 0.0, -1.0, -0.5, 0.125, 0.75, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 4.75]


def still_card(config="07", extra=""):
    lines = [f"config {config}"]
    for number, level in enumerate(LEVELS):
        if number == 2:
            lines.append("channel 2 loop dac0")
        elif number == 3:
            lines.append("channel 3 loop dac1")
        else:
            lines.append(f"channel {number} dc {level}")
    return "\n".join(lines) + "\n" + extra


# The volts of a result word, as the card's converter gives them.
def word_volts(raw, config):
    offset = 0.5 if config & 0x02 else 0.0
    span = 10.0 if config & 0x04 else 20.0
    return (raw / 65536.0 - offset) * span


@pytest.mark.parametrize(
    "config, channels, input_range, full_scales",
    [
        (0x07, 16, [-5.0, 5.0], [10.0, 10.0]),
        (0x06, 8, [-5.0, 5.0], [10.0, 10.0]),
        (0x03, 16, [-10.0, 10.0], [10.0, 10.0]),
        (0x05, 16, [0.0, 10.0], [10.0, 10.0]),
        (0x00, 8, [0.0, 20.0], [10.0, 10.0]),
        (0x1F, 16, [-5.0, 5.0], [5.0, 5.0]),
        (0x17, 16, [-5.0, 5.0], [5.0, 10.0]),
        (0x0F, 16, [-5.0, 5.0], [10.0, 5.0]),
    ],
)
def test_card_reports_the_configuration_its_jumpers_set(
    run, card_file, config, channels, input_range, full_scales
):
    result = run(
        """
        with vx8212.Card(0x300) as card:
            r = card.read()
            report(configuration=card.configuration, channels=card.channels,
                   answers=card.answers, input_range=card.input_range, base=card.base,
                   full_scales=[card.dac_full_scale(d) for d in (0, 1)],
                   tops=[card.dac_top(d) for d in (0, 1)],
                   raw=len(r.raw), volts=len(r.volts), probe=vx8212.probe(0x300),
                   simulated=vx8212.simulated())
        """,
        card_file(still_card(f"{config:02X}")),
    )
    assert result.returncode == 0, result.stderr
    assert result.report == {
        "configuration": config,
        "channels": channels,
        "answers": True,
        "input_range": input_range,
        "base": 0x300,
        "full_scales": full_scales,
        "tops": [scale * 4095 / 4096 for scale in full_scales],
        "raw": channels,
        "volts": channels,
        "probe": config,
        "simulated": True,
    }


@pytest.mark.parametrize(
    "card_base, base, answers",
    [
        ("300", 0x300, True),
        ("280", 0x280, True),
        ("280", 0x300, False),  # nothing at 300: the empty bus reads FF
        ("FFF0", 0xFFF0, True),
        ("300", 0xFFF4, False),  # the highest base the registers fit below FFFF
    ],
)
def test_answers_tells_whether_a_card_is_at_the_address(run, card_file, card_base, base, answers):
    result = run(
        f"""
        with vx8212.Card({base}) as card:
            report(answers=card.answers, configuration=card.configuration)
        """,
        card_file(f"base {card_base}\nconfig 07\n"),
    )
    assert result.returncode == 0, result.stderr
    assert result.report == {"answers": answers, "configuration": 0x07 if answers else 0xFF}


@pytest.mark.parametrize("config", [0x07, 0x06, 0x01, 0x04])
@pytest.mark.parametrize("zone", ["UTC0", "VXT-5:30", "VXT+3"])
def test_read_gives_the_words_the_ports_gave_with_their_volts_and_local_time(
    run, card_file, config, zone
):
    result = run(
        """
        import ctypes
        from datetime import datetime
        with vx8212.Card(0x300) as card:
            before = datetime.now().astimezone()
            mark("read")
            r = card.read()
            mark("read done")
            after = datetime.now().astimezone()
            # The C library's own volts for the same words, through a card object of its own.
            library = ctypes.CDLL(os.environ["VX8212_LIBRARY"])
            library.vx8212_volts.restype = ctypes.c_double
            handle = ctypes.c_void_p()
            assert library.vx8212_open(0x300, ctypes.byref(handle)) == 0
            report(raw=list(r.raw), volts=list(r.volts),
                   c_volts=[library.vx8212_volts(handle, ctypes.c_uint(w)) for w in r.raw],
                   aware=r.time.tzinfo is not None,
                   offset=r.time.utcoffset().total_seconds(),
                   local_offset=before.utcoffset().total_seconds(),
                   in_order=before <= r.time <= after)
        """,
        card_file(still_card(f"{config:02X}")),
        env={"TZ": zone},
    )
    assert result.returncode == 0, result.stderr
    report = result.report
    channels = 16 if config & 0x01 else 8

    # One conversion started per input, then the results read in scan order.
    operations = result.operations(after="read", before="read done")
    assert operations[:channels] == ["out 300 00"] * channels
    words = [int(line.split()[2], 16) for line in operations[channels:]]
    assert [line.split()[:2] for line in operations[channels:]] == [["inw", "300"]] * channels
    assert report["raw"] == words

    assert report["volts"] == report["c_volts"]
    assert report["volts"] == [word_volts(w, config) for w in words]
    # Each input near its level, clipped to the range; the looped-back DACs are at 0 V.
    span = 10.0 if config & 0x04 else 20.0
    low, high = (-span / 2, span / 2) if config & 0x02 else (0.0, span)
    count = span / 65536
    for number, volts in enumerate(report["volts"]):
        level = 0.0 if number in (2, 3) else LEVELS[number]
        assert abs(volts - min(max(level, low), high - count)) <= count, (number, volts)

    assert report["aware"]
    assert report["offset"] == report["local_offset"]
    assert report["offset"] == {"UTC0": 0, "VXT-5:30": 5.5 * 3600, "VXT+3": -3 * 3600}[zone]
    assert report["in_order"]


@pytest.mark.parametrize(
    "config, dac, volts, written",
    [
        (0x07, 0, 2.4, 2.39990234375),
        (0x07, 1, 3.0, 3.00048828125),
        (0x07, 0, 0.0, 0.0),
        (0x03, 1, 9.9987, 9.99755859375),  # just below the code past the highest
        (0x07, 0, 5, 5.0),  # an int is volts too
        (0x17, 0, 2.4421, 2.442626953125),  # DAC 0 at 0 to 5 V: code 2000.56 is 2001
        (0x17, 1, 2.4421, 2.44140625),  # DAC 1 still at 0 to 10 V: code 1000.28 is 1000
        (0x0F, 1, 4.99938, 4.998779296875),  # DAC 1 at 0 to 5 V: its highest code
    ],
)
def test_set_dac_writes_the_nearest_code_and_returns_its_volts(
    run, card_file, config, dac, volts, written
):
    result = run(
        f"""
        with vx8212.Card(0x300) as card:
            before = card.dac_written({dac})
            written = card.set_dac({dac}, {volts!r})
            report(written=written, before=before, after=card.dac_written({dac}),
                   other=card.dac_written({1 - dac}), seen=card.read().volts[2 + {dac}])
        """,
        card_file(still_card(f"{config:02X}")),
    )
    assert result.returncode == 0, result.stderr
    report = result.report
    assert report["written"] == pytest.approx(written, abs=1e-12)
    assert report["before"] is None and report["other"] is None
    assert report["after"] == report["written"]
    # The input wired back to the DAC sees the volts written, within a count of its converter.
    assert abs(report["seen"] - report["written"]) <= 20.0 / 65536


@pytest.mark.parametrize(
    "config, call, error",
    [
        (0x07, "set_dac(0, 9.9988)", "RangeError"),  # nearer the code past the highest
        (0x07, "set_dac(0, 10.0)", "RangeError"),
        (0x07, "set_dac(1, -0.001)", "RangeError"),
        (0x07, "set_dac(0, float('nan'))", "RangeError"),
        (0x07, "set_dac(0, float('inf'))", "RangeError"),
        (0x17, "set_dac(0, 5.0)", "RangeError"),  # DAC 0 at 0 to 5 V
        (0x0F, "set_dac(1, 4.9995)", "RangeError"),  # DAC 1 at 0 to 5 V
        (0x07, "set_dac(2, 1.0)", "RangeError"),
        (0x07, "set_dac(-1, 1.0)", "RangeError"),
        (0x07, "set_dac(2**32, 1.0)", "RangeError"),  # would be DAC 0 as a C int
        (0x07, "set_dac(True, 1.0)", "TypeError"),
        (0x07, "set_dac('0', 1.0)", "TypeError"),
        (0x07, "set_dac(0, '1.0')", "TypeError"),
        (0x07, "set_dac(0, None)", "TypeError"),
        (0x07, "dac_top(2)", "RangeError"),
        (0x07, "dac_full_scale(-1)", "RangeError"),
        (0x07, "measure(1)", "RangeError"),
    ],
)
def test_a_refused_value_raises_and_writes_nothing(run, card_file, config, call, error):
    result = run(
        f"""
        with vx8212.Card(0x300) as card:
            card.set_dac(0, 1.25)
            card.set_dac(1, 2.5)
            mark("refused")
            try:
                card.{call}
            except Exception as caught:
                report(error=type(caught).__name__, message=str(caught),
                       value_error=isinstance(caught, ValueError),
                       package_error=isinstance(caught, vx8212.Error),
                       written=[card.dac_written(0), card.dac_written(1)])
            mark("refused done")
            seen = card.read().volts[2:4]
        report(seen=seen)
        """,
        card_file(still_card(f"{config:02X}")),
    )
    assert result.returncode == 0, result.stderr
    refusal, after = result.reports
    assert refusal["error"] == error
    assert refusal["message"]
    if error == "RangeError":
        assert refusal["value_error"] and refusal["package_error"]
    assert result.operations(after="refused", before="refused done") == []
    # The outputs kept what they had.
    assert refusal["written"] == [1.25, 2.5]
    assert after["seen"] == pytest.approx([1.25, 2.5], abs=1e-3)


REFERENCE_AND_SET = """
card = vx8212.Card(0x300)
mark("zero")
card.set_dac(0, 0.0)
card.set_dac(1, 0.0)
mark("set")
card.set_dac(0, 2.4)
card.set_dac(1, 3.0)
mark("leave")
"""


@pytest.mark.parametrize(
    "leave, escaped, zeroed",
    [
        ("with card:\n    pass", None, True),
        ("with card:\n    raise RuntimeError('the rig failed')", "RuntimeError", True),
        (
            "with card:\n    signal.raise_signal(signal.SIGINT)\n    report(not_interrupted=1)",
            "KeyboardInterrupt",
            True,
        ),
        ("card.close()", None, True),
        ("card.close(zero_outputs=False)", None, False),
        ("del card\ngc.collect()", None, False),
    ],
    ids=["end", "exception", "ctrl-c", "close", "close-keeping", "dropped"],
)
def test_leaving_the_card_sets_both_dacs_to_zero_volts(run, card_file, leave, escaped, zeroed):
    result = run(
        REFERENCE_AND_SET
        + f"""
import gc, signal
escaped = None
try:
{chr(10).join('    ' + line for line in leave.splitlines())}
except BaseException as caught:
    escaped = type(caught).__name__
mark("left")
with vx8212.Card(0x300) as again:
    report(escaped=escaped, seen=again.read().volts[2:4])
""",
        card_file(still_card()),
    )
    assert result.returncode == 0, result.stderr
    assert result.report["escaped"] == escaped
    reference = result.operations(after="zero", before="set")
    assert len(reference) > 0
    assert result.operations(after="set", before="leave") != reference
    left = result.operations(after="leave", before="left")
    if zeroed:
        # Exactly both DACs written with 0 V, and nothing else.
        assert left == reference
        assert result.report["seen"] == pytest.approx([0.0, 0.0], abs=1e-3)
    else:
        assert left == []
        assert result.report["seen"] == pytest.approx([2.4, 3.0], abs=1e-3)


def test_ctrl_c_while_the_outputs_go_to_zero_still_sets_both(run, card_file):
    # The interrupt arrives right after the first 0 V write, as a Ctrl+C may at any moment.
    result = run(
        """
        import signal
        card = vx8212.Card(0x300)
        card.set_dac(0, 2.4)
        card.set_dac(1, 3.0)
        write = card._set_dac
        def interrupted_write(*arguments):
            code = write(*arguments)
            card._set_dac = write
            signal.raise_signal(signal.SIGINT)
            return code
        card._set_dac = interrupted_write
        try:
            card.close()
        except KeyboardInterrupt:
            escaped = True
        with vx8212.Card(0x300) as again:
            report(escaped=escaped, closed=card.closed, seen=again.read().volts[2:4])
        """,
        card_file(still_card()),
    )
    assert result.returncode == 0, result.stderr
    assert result.report == {"escaped": True, "closed": True, "seen": [0.0, 0.0]}


def test_a_closed_card_refuses_reads_and_writes_but_keeps_its_configuration(run, card_file):
    result = run(
        """
        card = vx8212.Card(0x300)
        card.close()
        mark("closed")
        errors = []
        for call in (card.read, lambda: card.set_dac(0, 1.0), lambda: card.measure(2),
                     lambda: card.dac_written(0)):
            try:
                call()
            except vx8212.Error as caught:
                errors.append(str(caught))
        card.close()
        report(errors=errors, closed=card.closed, configuration=card.configuration,
               channels=card.channels)
        """,
        card_file(still_card()),
    )
    assert result.returncode == 0, result.stderr
    assert result.report == {
        "errors": ["The card at 300 is closed."] * 4,
        "closed": True,
        "configuration": 7,
        "channels": 16,
    }
    assert result.operations(after="closed") == []


@pytest.mark.parametrize(
    "mode, card_text, trace, message",
    [
        (
            "simulator",
            None,
            None,
            "DALVEX32_MODE is 'simulator'; use 'sim' for the simulated card or 'hardware' "
            "(the default) for a real one.",
        ),
        ("sim", "config 07\nchannel 3 dc\n", None, ", line 2: "),
        ("sim", None, "missing-folder/trace.txt", "DALVEX32_TRACE: "),
    ],
    ids=["unknown-mode", "card-file-mistake", "trace-unwritable"],
)
def test_a_refusal_of_the_ports_is_a_port_access_error_with_the_port_librarys_words(
    run, card_file, mode, card_text, trace, message
):
    env = {"DALVEX32_MODE": mode}
    if card_text is not None:
        env["DALVEX32_SIM_CONFIG"] = card_file(card_text)
    if trace is not None:
        env["DALVEX32_TRACE"] = trace
    result = run(
        """
        found = []
        for call in (lambda: vx8212.Card(0x300), lambda: vx8212.probe(0x300)):
            try:
                call()
            except vx8212.PortAccessError as caught:
                found.append([str(caught), caught.code, isinstance(caught, vx8212.Error)])
        report(found=found)
        """,
        simulated=False,
        env=env,
    )
    assert result.returncode == 0, result.stderr
    found = result.report["found"]
    assert len(found) == 2
    for text, code, is_error in found:
        assert message in text
        assert code == -1 and is_error
    if mode == "simulator":
        assert found[0][0] == message
    if card_text is not None:
        assert found[0][0].startswith("Simulated card: " + env["DALVEX32_SIM_CONFIG"])


@pytest.mark.parametrize(
    "base, error, message",
    [
        ("0xFFF5", "RangeError", "Base address FFF5 puts the card's registers up to port 10000"),
        ("0x10000", "RangeError", "Base address 10000 lies past the last I/O port FFFF"),
        ("2**32 + 0x300", "RangeError", "Base address 100000300 lies past"),  # 300 as unsigned
        ("-1", "RangeError", "Base address -1 is negative"),
        ("'300'", "TypeError", ""),
        ("768.0", "TypeError", ""),
    ],
)
def test_a_base_address_past_the_io_space_is_refused_before_any_port(
    run, card_file, base, error, message
):
    result = run(
        f"""
        found = []
        for call in (vx8212.Card, vx8212.probe):
            try:
                call({base})
            except Exception as caught:
                found.append([type(caught).__name__, str(caught)])
        report(found=found)
        """,
        card_file(still_card()),
    )
    assert result.returncode == 0, result.stderr
    for kind, text in result.report["found"]:
        assert kind == error
        assert text.startswith(message)
        if error == "RangeError":
            assert text.endswith("use a base address from 0 to FFF4.")
    assert len(result.report["found"]) == 2
    assert result.operations() == []


@pytest.mark.parametrize("first", ["vx8212.Card(0x300).close()", "vx8212.probe(0x300)"])
def test_the_simulated_card_cannot_be_chosen_once_the_ports_were_used(run, card_file, first):
    result = run(
        f"""
        {first}
        try:
            vx8212.use_simulated_card()
        except vx8212.Error as caught:
            report(message=str(caught), mode=os.environ["DALVEX32_MODE"])
        """,
        card_file(still_card()),
    )
    assert result.returncode == 0, result.stderr
    assert result.report["message"].startswith(
        "The simulated card must be chosen before the first card is opened"
    )
    assert result.report["mode"] == "sim"


def test_the_simulated_card_and_the_trace_are_chosen_from_python(run, card_file, tmp_path):
    # No environment of the port library at all: the case sets everything itself.
    trace = tmp_path / "own-trace.txt"
    path = card_file("config 06\nchannel 0 dc 1.25\n")
    result = run(
        f"""
        for name in ("DALVEX32_MODE", "DALVEX32_TRACE", "DALVEX32_SIM_CONFIG"):
            os.environ.pop(name, None)
        os.chdir(os.path.dirname({path!r}))
        vx8212.use_simulated_card({os.path.basename(path)!r}, trace="own-trace.txt")
        os.chdir("/")
        with vx8212.Card(0x300) as card:
            report(channels=card.channels, volts=card.read().volts[0],
                   simulated=vx8212.simulated())
        """,
        simulated=False,
    )
    assert result.returncode == 0, result.stderr
    assert result.report["channels"] == 8 and result.report["simulated"]
    assert result.report["volts"] == pytest.approx(1.25, abs=1e-3)
    # Begin, the poll and the exit's two DAC writes are in the trace named.
    assert "inb 308 06" in trace.read_text().splitlines()


@pytest.mark.parametrize(
    "library, message",
    [
        ("missing/libvx8212.so.1", "The card library missing/libvx8212.so.1 (named by "),
        ("libc.so.6", "libc.so.6 is not the card library libvx8212.so.1, or is an older one"),
    ],
)
def test_a_missing_library_gives_an_error_that_says_what_to_install(run, library, message):
    result = run(
        """
        try:
            vx8212.Card(0x300)
        except vx8212.Error as caught:
            report(message=str(caught), kind=type(caught).__name__)
        """,
        simulated=False,
        env={"VX8212_LIBRARY": library},
    )
    assert result.returncode == 0, result.stderr
    assert result.report["kind"] == "Error"
    assert result.report["message"].startswith(message)


def test_without_the_library_installed_the_error_names_its_package(run):
    try:
        ctypes.CDLL("libvx8212.so.1")
        pytest.skip("libvx8212.so.1 is installed on this machine")
    except OSError:
        pass
    result = run(
        """
        del os.environ["VX8212_LIBRARY"]
        try:
            vx8212.Card(0x300)
        except vx8212.Error as caught:
            report(message=str(caught))
        """,
        simulated=False,
    )
    assert result.returncode == 0, result.stderr
    assert "Install the Debian package libvx8212-1" in result.report["message"]


def test_measure_gives_each_inputs_figures_over_its_polls(run, card_file):
    result = run(
        """
        with vx8212.Card(0x300) as card:
            mark("measure")
            figures = card.measure(40)
            mark("measured")
            report(figures=[list(f) for f in figures], first=figures[0].mean_volts)
        """,
        card_file(still_card("06", "channel 1 dc 0.5 noise 0.01\n")),
    )
    assert result.returncode == 0, result.stderr
    figures = result.report["figures"]
    assert len(figures) == 8
    mean_volts, mean_raw, sd_counts, lowest, highest = figures[0]
    assert mean_volts == pytest.approx(LEVELS[0], abs=1e-3)
    assert sd_counts == 0.0 and lowest == highest == mean_raw
    noisy = figures[1]
    assert noisy[0] == pytest.approx(0.5, abs=0.01)
    assert noisy[2] > 10 and noisy[3] < noisy[4]
    # 40 polls of 8 inputs: a conversion started and a result read for each.
    assert len(result.operations(after="measure", before="measured")) == 40 * 8 * 2


def test_one_card_used_from_several_threads_keeps_every_frame_whole(run, card_file):
    result = run(
        """
        import threading
        with vx8212.Card(0x300) as card:
            def drive(dac):
                for step in range(300):
                    card.set_dac(dac, (step % 10) * 0.5)
                card.set_dac(dac, 1.25 * (1 + dac))
            def poll():
                for _ in range(300):
                    assert len(card.read().volts) == 16
            threads = [threading.Thread(target=drive, args=(0,)),
                       threading.Thread(target=drive, args=(1,)),
                       threading.Thread(target=poll), threading.Thread(target=poll)]
            for thread in threads:
                thread.start()
            for thread in threads:
                thread.join()
            report(seen=card.read().volts[2:4],
                   written=[card.dac_written(0), card.dac_written(1)])
        """,
        card_file(still_card()),
    )
    assert result.returncode == 0, result.stderr
    assert result.notes() == []
    assert result.report["written"] == [1.25, 2.5]
    assert result.report["seen"] == pytest.approx([1.25, 2.5], abs=1e-3)
