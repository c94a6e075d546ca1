"""Listings read back into their values."""

import os
import re
import subprocess
import sys
import threading
import time

import pytest

import korva
from conftest import MODULES, golden_decks, golden_dir

ADVICE_WORDS = "MIGRATION IS VERY CLOSE TO ZERO"


def golden(module, name):
    return korva.read_listing(golden_dir(module) / f"{name}.LIS")


def test_a_complete_listing():
    assert golden("MG17", "AIRESTIM") == {
        "module": "MG17",
        "title": "TITLE> MG17 AIRESTIM",
        "inputs": {
            "POLYMER CATEGORY:": "LDPE",
            "MOLECULAR WEIGHT OF ADDITIVE": 100.0,
            "TIME  (HRS)": 24.0,
            "TOTAL POLYMER SHEET THICKNESS  (CM)": 0.1,
            "DIFFUSION SPECIFIED AS": "ONE-SIDED",
            "VOLUME OF EXTERNAL PHASE (M3)": 1e-3,
            "SURFACE AREA OF POLYMER (CM2)": 100.0,
            "EXTERNAL PHASE IS": "AIR",
            "SATURATION CONC. OF MIGRANT IN POLYMER (G/CM3)": 1e-2,
            "MIGRANT VAPOR PRESSURE (TORR)": 1.0,
            "POLYMER POSITION": "HORIZONTAL",
            "POLYMER LOCATION": "OUTDOORS",
            "AIRFLOW VELOCITY(CM/S)": 100.0,
            "POLYMER PLATE SURFACE LENGTH (CM)": 10.0,
        },
        "outputs": [
            ("ESTD. DIFFUSION COEFFICIENT IN POLYMER (CM2/S)", 9.33e-09),
            ("ESTD. SATUR. CONC. OF MIGRANT IN AIR (G/CM3)", 5.35e-06),
            ("ESTIMATED PARTITION COEFFICIENT", 5.35e-04),
            ("ESTD. MASS TRANSFER COEFFICIENT (CM/S)", 4.64e-01),
        ],
        "tau": 8.06e-02,
        "alpha": 5.35e-02,
        "beta": None,
        "gamma": 2.65e+03,
        "fraction_migrated": 4.79e-02,
        "advice": False,
        "messages": [],
        "error": None,
    }


def test_outputs_keep_their_order_and_repeated_labels():
    # MG29 labels its solid's diffusion estimate as the polymer's.
    listing = golden("MG29", "AIRSAT")
    assert listing["outputs"] == [
        ("ESTD. DIFFUSION COEFFICIENT IN POLYMER (CM2/S)", 2.49e-10),
        ("ESTIMATED PARTITION COEFFICIENT", 2.0e-01),
        ("ESTD. DIFFUSION COEFFICIENT IN POLYMER (CM2/S)", 5.30e-08),
        ("EXTERNAL PHASE POLYMER CATEGORY  :", "NATURAL RUBBER"),
    ]
    assert (listing["tau"], listing["alpha"], listing["beta"], listing["gamma"]) == (8.6e-3, 0.16, 2.92, None)


@pytest.mark.parametrize("module, name, fm", [
    ("MG17", "CUTSMALL", 4.94e-06),   # the note, then the partial sum
    ("MG29", "CUTADVICE", None),      # the note in place of the result
])
def test_the_cut_off_note(module, name, fm):
    listing = golden(module, name)
    assert listing["advice"] is True
    assert listing["fraction_migrated"] == fm
    assert listing["messages"] == [] and listing["error"] is None


@pytest.mark.parametrize("module, name, messages", [
    ("MG26", "CAT0STOP", ["PROGRAM STOP. INPUT ERROR. FOR A USER-SPECIFIED",
                          "POLYMER CLASS, THE DIFFUSION COEFFICIENT OF",
                          "ADDITIVE IN POLYMER MUST BE A NON-ZERO VALUE."]),
    ("MG20", "STAG5", ["THE WATER FLOW VELOCITY GIVEN IS   5.00E+00 CM/S",
                       "WATER CAN BE CONSIDERED ESSENTIALLY STAGNANT AT VELOCITIES",
                       "LESS THAN 10 CM/S. MODIFY INPUT TO EXECUTE PROGRAM.",
                       'RECOMMENDATION: RE-DEFINE EXTERNAL PHASE AS "SOLID".']),
])
def test_stop_messages(module, name, messages):
    listing = golden(module, name)
    assert listing["messages"] == messages
    assert listing["tau"] is None and listing["fraction_migrated"] is None
    assert listing["advice"] is False and listing["error"] is None


def test_a_deck_that_could_not_be_read():
    listing = golden("MG23", "ERREMPTY")
    assert listing["module"] is None and listing["title"] is None and listing["inputs"] == {}
    assert listing["error"] == "MG23.INP line 1: missing (the deck ends after line 0)"


def listing_of(*lines):
    return ("\r\n".join(["      TITLE> X", "", "", "      ** INPUT PARAMETERS **", "",
                         *lines]) + "\r\n").encode("latin-1")


@pytest.mark.parametrize("field, value", [
    ("  1.23E-05", 1.23e-05),
    (" -4.56E+02", -456.0),
    ("  0.00E+00", 0.0),
    ("  1.23-100", 1.23e-100),
    (" -9.99+120", -9.99e+120),
    ("  1.00E+99", 1e99),
    # Not numbers at columns 60-69: choice text.
    ("  1.23E-5 ", "1.23E-5"),
    ("  1.2E-05 ", "1.2E-05"),
    ("  1.23E-05 x", "1.23E-05 x"),
])
def test_values_as_printed(field, value, tmp_path):
    path = tmp_path / "X.LIS"
    path.write_bytes(listing_of("      TIME  (HRS)".ljust(59) + field))
    assert korva.read_listing(path)["inputs"] == {"TIME  (HRS)": value}


def test_a_label_that_fills_its_columns(tmp_path):
    label = "USER-SPECIFIED DIFF. COEFF. IN EXTERNAL PHASE (CM2/S)"
    path = tmp_path / "X.LIS"
    path.write_bytes(listing_of("      " + label + "  1.00E-12"))
    assert korva.read_listing(path)["inputs"] == {label: 1e-12}


@pytest.mark.parametrize("line", [
    "      TIME  (HRS)".ljust(58) + "x1.23E-05",
    "      TIME  (HRS)".ljust(59) + "   1.23E-05",  # a choice starts at column 62
    "      THE WATER FLOW VELOCITY GIVEN IS   5.00E+00 CM/S",
    " ROOT SEARCH FAILED 12",
])
def test_lines_that_are_text(line, tmp_path):
    path = tmp_path / "X.LIS"
    path.write_bytes(listing_of(line))
    listing = korva.read_listing(path)
    assert listing["inputs"] == {}
    assert listing["messages"] == [line.strip()]


@pytest.mark.parametrize("module, deck", golden_decks())
def test_every_golden_listing(module, deck):
    text = deck.with_suffix(".LIS").read_bytes().decode("latin-1")
    listing = korva.read_listing(deck.with_suffix(".LIS"))
    header = re.search(r"EQUATION (\d\d)\)", text)
    assert listing["module"] == (f"MG{header.group(1)}" if header else None)
    if header:
        assert listing["module"] == module
    error = re.search(r"^      ERROR: (.*)$", text, re.M)
    assert listing["error"] == (error.group(1).rstrip("\r") if error else None)
    fm = re.search(r"^      FRACTION MIGRATED +(\S+)\r$", text, re.M)
    assert listing["fraction_migrated"] == (float(fm.group(1)) if fm else None)
    assert listing["advice"] == (ADVICE_WORDS in text)
    assert not any(ADVICE_WORDS in m for m in listing["messages"])
    # Every non-empty line of the listing is accounted for exactly once.
    lines = [line for line in text.split("\r\n") if line.strip()]
    counted = (len(listing["inputs"]) + len(listing["outputs"]) + len(listing["messages"])
               + sum(listing[k] is not None for k in
                     ("title", "tau", "alpha", "beta", "gamma", "fraction_migrated", "error"))
               + (5 if listing["advice"] else 0) + ("INPUT PARAMETERS" in text) + bool(header))
    assert counted == len(lines)


def resident_kb(pid):
    """A process's resident memory in kB (0 once it has gone)."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def test_files_that_are_no_listing(tmp_path):
    # Guarded as read_deck is: nothing blocks, nothing grows without bound.
    with pytest.raises(FileNotFoundError):
        korva.read_listing(tmp_path / "MG23.LIS")
    with pytest.raises(IsADirectoryError, match="is a folder, not a listing"):
        korva.read_listing(tmp_path)
    # /dev/zero in a process of its own, watched: a read without a guard
    # would fill memory, so the process is stopped past 1 GB.
    child = subprocess.Popen([sys.executable, "-c", "import korva; korva.read_listing('/dev/zero')"],
                             stderr=subprocess.PIPE, text=True, env=os.environ)
    started = time.monotonic()
    while child.poll() is None:
        if resident_kb(child.pid) > 1 << 20 or time.monotonic() - started > 120:
            child.kill()
            child.wait()
            pytest.fail("read_listing('/dev/zero') reads on")
        time.sleep(0.01)
    assert "OSError: /dev/zero is not a regular file, so it cannot be a listing" in child.stderr.read()
    child.stderr.close()
    fifo = tmp_path / "MG23.LIS"
    os.mkfifo(fifo)
    outcome = []

    def read():
        try:
            korva.read_listing(fifo)
        except OSError as e:
            outcome.append(e)

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    reader.join(30)
    if reader.is_alive():
        with open(fifo, "wb"):  # let the blocked reader go
            pass
        pytest.fail("read_listing waits for a writer of a FIFO")
    assert "is not a regular file" in str(outcome[0])
    big = tmp_path / "big.LIS"
    with open(big, "wb") as f:
        f.truncate((1 << 20) + 1)
    with pytest.raises(OSError, match="is larger than 1 MB"):
        korva.read_listing(big)
    big.write_bytes(b"      TITLE> x\r\n" + b" " * ((1 << 20) - 16))
    assert korva.read_listing(big)["title"] == "TITLE> x"
