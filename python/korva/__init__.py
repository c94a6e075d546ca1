"""KORVA: how much of an additive migrates out of a polymer wall.

The models of KORVA's six equation modules and its laminate, computed by
the same core as the module programs and korva-batch, for scripts and
notebooks.

Modules (MODULES; MODELS adds LAMINATE)
-------
MG23      worst case: diffusion in the polymer only
MG26      partitioning with a finite, well-mixed external phase
MG20      mass-transfer resistance, unlimited external phase
MG17      mass-transfer resistance and partitioning
MG31      diffusion into an unlimited solid external phase
MG29      diffusion into a finite solid external phase
LAMINATE  a wall of 1 to 20 layers into any of those phases (no deck, no
          program, no listing)

Models
------
evaluate               one scenario through its module, as the module program
                       runs it
route                  the module korva's answers lead to
evaluate_table         a table of scenarios, as korva-batch evaluates a CSV file
curve                  one scenario at many times
time_to                the time at which the fraction migrated reaches a
                       fraction
fraction_migrated      a model's fraction migrated over NumPy arrays of TAU
                       and its model values
laminate               a wall of layers at many times, the layers as dicts
uncertainty            one scenario with uncertain inputs: percentiles, the
                       probability of exceeding the limit, sensitivities

Decks and listings
------------------
read_deck, write_deck  a module's input deck (<module>.INP) as a dict and back
read_listing           the values of a module's listing (<module>.LIS)
deck_fields            a module's deck fields, line by line

Values are a deck's, by field name (``help(korva.evaluate)`` lists them
with their units, meanings and choices): codes as the deck carries them or
by their menu text, reals in the deck's units, and a 0 (or nothing given)
asks for an estimate where the model makes one. A value korva cannot take
raises `InputError`, a ValueError naming the field and why.
"""

import errno as _errno
import os as _os
import re as _re
import stat as _stat
import textwrap as _textwrap

import numpy as _numpy

from ._errors import InputError
from . import _korva
from ._korva import MODELS, MODULES

__version__ = _korva.__version__

__all__ = [
    "InputError",
    "MODELS",
    "MODULES",
    "__version__",
    "curve",
    "deck_fields",
    "evaluate",
    "evaluate_table",
    "fraction_migrated",
    "laminate",
    "read_deck",
    "read_listing",
    "route",
    "time_to",
    "uncertainty",
    "write_deck",
]

def _fieldtable(decks_only=False):
    """The fields, their units, meanings, choices and modules, for the
    docstrings: the library's field table, written once there. With
    decks_only, the deck fields and their modules alone (write_deck's);
    else every field, a laminate's layer fields once for every layer, and
    the unit aliases."""
    def entry(name, unit, meaning, choices, where):
        if choices:
            meaning += f": {choices}"
        text = _textwrap.fill(f"{meaning} [{where}]", 76, initial_indent=" " * 8,
                              subsequent_indent=" " * 8)
        return f"    {name} : {unit}\n{text}"

    models = MODULES if decks_only else MODELS
    decks = {f for m in MODULES for f in _korva.deck_fields(m)}
    rows = []
    for name, _kind, unit, meaning, choices, modules in _korva.fields():
        used = [m for m in modules if m in models]
        if decks_only:
            used = [m for m in used if name in _korva.deck_fields(m)]
        if not used or (decks_only and name not in decks):
            continue
        rows.append(entry(name, unit, meaning, choices,
                          "all" if len(used) == len(models) else ", ".join(used)))
    if decks_only:
        return "\n".join(rows)
    layers, most = _korva.layer_fields()
    for name, _kind, unit, meaning, choices in layers:
        rows.append(entry(f"layerN_{name}", unit, meaning, choices,
                          f"LAMINATE; layer N, for N = 1 to {most}"))
    units = {name: unit for name, _kind, unit, *_ in _korva.fields()}
    for alias, field, factor in _korva.aliases():
        unit = alias[len(field) + 1:] if alias.startswith(field + "_") else alias.rsplit("_", 1)[1]
        one = unit[:-1] if unit.endswith("s") else unit  # 1 day
        rows.append(entry(alias, unit, f"{field} in {unit} (1 {one} is {factor:g} "
                          f"{units[field]}); not together with {field} or its other aliases",
                          "", "as " + field))
    return "\n".join(rows)


def _layertable():
    """A layer's own fields, for `laminate`'s docstring."""
    rows = []
    for name, _kind, unit, meaning, choices in _korva.layer_fields()[0]:
        if choices:
            meaning += f": {choices}"
        text = _textwrap.fill(meaning, 76, initial_indent=" " * 12, subsequent_indent=" " * 12)
        rows.append(f"        {name} : {unit}\n{text}")
    return "\n".join(rows)


def deck_fields(module):
    """A module's deck fields, in the order of the deck's lines.

    Parameters
    ----------
    module : str
        "MG23", "MG26", "MG20", "MG17", "MG31" or "MG29" (any case).

    Returns
    -------
    tuple of str
        The field names; element i stands on deck line i + 1.

    Examples
    --------
    >>> import korva
    >>> korva.deck_fields("MG23")
    ('run_title', 'polymer_type', 'molecular_weight', 'diffusivity', 'time_hours', 'thickness', 'sides', 'initial_concentration')
    """
    return _korva.deck_fields(module)


def read_deck(path, module=None):
    """Read an input deck as the module reads it.

    Parameters
    ----------
    path : str or os.PathLike
        The deck, e.g. "MG26.INP".
    module : str, optional
        The module whose layout the deck has; by default the one its file
        name says ("MG26.INP", "mg26.inp").

    Returns
    -------
    dict
        ``"module"``, then every field of the module's deck in line order:
        ``run_title`` (line 1 without the front-end's "TITLE> "), codes as
        int (as the deck carries them) and reals as float, in the deck's
        units. Lines the module does not read (MG23's line 8) are given when
        they hold a number. The dict can be passed back whole:
        ``write_deck(path, **deck)``.

    Raises
    ------
    OSError
        The file cannot be opened or read, or is no deck: a folder
        (IsADirectoryError), not a regular file, larger than 64 KB.
    ValueError
        A path with a NUL in it, as `open` raises.
    InputError
        A line is missing or holds no number, with the module's message
        and the field ("MG26.INP line 11 (surface_area): ..."); or the
        module cannot be told from the file name.

    Examples
    --------
    >>> import korva, os, tempfile
    >>> path = os.path.join(tempfile.mkdtemp(), "MG23.INP")
    >>> korva.write_deck(path, "MG23", run_title="sheet", polymer_type=3,
    ...                  molecular_weight=100, time_hours=24, thickness=0.1,
    ...                  sides=1)
    >>> deck = korva.read_deck(path)
    >>> deck["module"], deck["run_title"], deck["thickness"], deck["sides"]
    ('MG23', 'sheet', 0.1, 1)
    """
    return _korva.read_deck(_os.fsencode(path), module)


def write_deck(path, module, **fields):
    """Write the input deck the front-end would write for these values.

    The bytes are the front-end's, through the same formatter: line 1
    "TITLE> " and the run title, then each value after CR LF ("%02d" codes,
    "%10.4E" reals), no line end after the last. The module program run in
    the deck's folder reads exactly these values back (reals to the five
    significant digits the deck carries).

    Parameters
    ----------
    path : str or os.PathLike
        The file to write (replaced when it exists). The module programs
        read <module>.INP in the folder they run in.
    module : str
        "MG23", "MG26", "MG20", "MG17", "MG31" or "MG29" (any case).
    **fields
        The deck's values by field name (Other Parameters). A field left
        out, or None, is 0 (the run title empty), as in a zero-filled
        scenario; a real of 0 asks the module to estimate it where it can.
        Codes are whole numbers from 0 to 99; reals finite, 0 or more, and
        narrow enough for the deck's 10 columns (below 1.0E+100, and 0 or
        at least 1.0E-99).

    Other Parameters
    ----------------
{fields}

    Raises
    ------
    InputError
        A field the module's deck does not have, or a value it cannot
        carry; the message and ``.field`` name the field.
    OSError
        The file cannot be written.

    Examples
    --------
    >>> import korva, os, tempfile
    >>> path = os.path.join(tempfile.mkdtemp(), "MG23.INP")
    >>> korva.write_deck(path, "MG23", run_title="sheet", polymer_type=3,
    ...                  molecular_weight=100, time_hours=24, thickness=0.1,
    ...                  sides=1)
    >>> open(path, "rb").read().split(b"\\r\\n")[:4]
    [b'TITLE> sheet', b'03', b'1.0000E+02', b'0.0000E+00']
    >>> korva.write_deck(path, "MG23", thickness=-1)
    Traceback (most recent call last):
        ...
    korva.InputError: thickness: -1 is less than 0
    """
    data = _korva.deck_bytes(module, **fields)
    with open(path, "wb") as f:
        f.write(data)


def read_listing(path):
    """Read the values of a module's listing.

    The listing is read by its columns alone (labels from column 7, values
    and choices from column 60), so any module's listing, complete, stopped
    or ended by an error, gives its values.

    Parameters
    ----------
    path : str or os.PathLike
        The listing, e.g. "MG26.LIS".

    Returns
    -------
    dict
        module : str or None
            From the output header ("EQUATION 26" is MG26); None when the
            listing has none (a deck that could not be read).
        title : str or None
            Line 1 without its padding ("TITLE> ...").
        inputs : dict
            The input echo by label as printed ("TIME  (HRS)"): values as
            float (three significant digits, as printed), choices as str
            ("LDPE", "ONE-SIDED").
        outputs : list of (str, float or str)
            The other output lines (estimates, in the order made; a label
            may appear twice).
        tau, alpha, beta, gamma : float or None
            The model values, where the listing shows them.
        fraction_migrated : float or None
            The FRACTION MIGRATED line's value.
        advice : bool
            The cut-off note ("MIGRATION IS VERY CLOSE TO ZERO") stands.
        messages : list of str
            Other text lines of the output (stop messages, notes).
        error : str or None
            The error report, without "ERROR: ".

    Raises
    ------
    OSError
        The file cannot be opened or read, or is no listing: a folder
        (IsADirectoryError), not a regular file (a FIFO, a device), larger
        than 1 MB.
    ValueError
        A path with a NUL in it, as `open` raises.

    Examples
    --------
    >>> import korva, os, tempfile
    >>> path = os.path.join(tempfile.mkdtemp(), "MG23.LIS")
    >>> with open(path, "wb") as f:
    ...     _ = f.write(b"      TITLE> sheet\\r\\n\\r\\n      ERROR: MG23.INP line 6: bad\\r\\n")
    >>> listing = korva.read_listing(path)
    >>> listing["title"], listing["error"], listing["fraction_migrated"]
    ('TITLE> sheet', 'MG23.INP line 6: bad', None)
    """
    return _korva.parse_listing(_readlisting(path))


# Far more than any listing holds (a few KB; a root-search report adds a
# line a root).
_LISTING_LIMIT = 1 << 20


def _readlisting(path):
    """The bytes of a listing, read as the modules read a deck: without
    blocking (a FIFO would wait for a writer), a regular file only (not
    /dev/zero), at most _LISTING_LIMIT bytes."""
    flags = _os.O_RDONLY | _os.O_NONBLOCK | getattr(_os, "O_NOCTTY", 0) | getattr(_os, "O_CLOEXEC", 0)
    fd = _os.open(path, flags)
    try:
        mode = _os.fstat(fd).st_mode
        if _stat.S_ISDIR(mode):
            raise IsADirectoryError(_errno.EISDIR, "is a folder, not a listing", _os.fsdecode(path))
        if not _stat.S_ISREG(mode):
            raise OSError(f"{_os.fsdecode(path)} is not a regular file, so it cannot be a listing")
        chunks, size = [], 0
        while size <= _LISTING_LIMIT:
            chunk = _os.read(fd, _LISTING_LIMIT + 1 - size)
            if not chunk:
                break
            chunks.append(chunk)
            size += len(chunk)
    finally:
        _os.close(fd)
    data = b"".join(chunks)
    if len(data) > _LISTING_LIMIT:
        raise OSError(f"{_os.fsdecode(path)} is larger than {_LISTING_LIMIT >> 20} MB, "
                      "far more than any listing holds")
    return data



def fraction_migrated(model, tau, alpha=None, beta=None, gamma=None):
    """The fraction migrated of a model at TAU and its model values.

    The model alone, as the module evaluates it once its estimates are made:
    vectorised over NumPy arrays, which broadcast together as in any NumPy
    function. The work runs with the GIL released; large arrays are split
    over all cores.

    Parameters
    ----------
    model : str
        The module whose model: "MG23", "MG26", "MG20", "MG17", "MG31" or
        "MG29" (any case).
    tau : array_like
        TAU = D t / l^2 (dimensionless), greater than 0.
    alpha : array_like, optional
        ALPHA = V K / (A l), the capacity of the external phase: MG26,
        MG17 and MG29 need it; None for the others.
    beta : array_like, optional
        BETA = K sqrt(Ds / D), for a solid external phase: MG31 and MG29
        need it; None for the others.
    gamma : array_like, optional
        GAMMA = h K l / D, the mass-transfer number: MG20 and MG17 need it;
        None for the others.

    Returns
    -------
    numpy.ndarray or numpy.float64
        The fraction migrated (float64) in the operands' broadcast shape,
        exact to the rounding of a double (within 1.0E-13 relative); a
        NumPy scalar when every operand is a scalar. A point the model
        cannot evaluate (TAU not greater than 0, a model value outside the
        model) is NaN, and a RuntimeWarning says how many there were and
        why the first failed, as NumPy does for an invalid value; a NaN
        operand gives NaN without a warning.

    Raises
    ------
    InputError
        A model value given that the model has none of, or one it needs
        left None; a model name that is none.
    TypeError
        An operand that is not real numbers (bool, complex, text, object
        arrays). Ints and floats of any width are taken as float64.
    ValueError
        Operands that do not broadcast together.
    KeyboardInterrupt
        Ctrl-C, which stops the work within a few hundredths of a second.

    Examples
    --------
    >>> import korva, numpy as np
    >>> korva.fraction_migrated("MG23", 0.01)  # 2 sqrt(TAU/pi), to the last digit
    0.1128379167095...
    >>> korva.fraction_migrated("MG23", [1e-4, 1e-2, 1.0]).round(4)
    array([0.0113, 0.1128, 0.9313])
    >>> korva.fraction_migrated("MG26", 0.01, alpha=[[0.1], [1.0]]).shape
    (2, 1)
    >>> korva.fraction_migrated("MG26", np.array([0.01, 0.1]), alpha=[[0.1], [1.0]]).shape
    (2, 2)
    """
    return _korva.fraction_migrated(model, tau, alpha, beta, gamma, 0)


def evaluate(module=None, **fields):
    """Evaluate one scenario as the module program does.

    The module's own run on the values of its deck, through the same core:
    estimates, checks, model values and the fraction migrated, without the
    deck and the listing.

    Parameters
    ----------
    module : str or None
        "MG23", "MG26", "MG20", "MG17", "MG31", "MG29" or "LAMINATE" (any
        case); None (the default): LAMINATE where layer fields are given,
        else the module korva's answers lead to from ``phase``,
        ``partitioning`` and ``mass_transfer``, as `route` gives it and as
        korva-batch routes a row without a module.
    **fields
        The scenario's values by field name (Other Parameters), taken as
        korva-batch takes a CSV row's cells, so that the rows of a table
        read from the same file can be passed as they are: a coded field
        takes its code or its menu text (``polymer_type=3`` or ``"LDPE"``,
        ``sides=2`` or ``"two sides"``); a real takes a number (or the text
        of one) in the deck's units; None, NaN, ``pandas.NA`` and empty text
        mean what an empty cell means, as does a field left out: 0, which
        asks for an estimate where the module makes one. ``partitioning``
        and ``mass_transfer`` (True/False, "yes"/"no") are the routing
        answers, used where ``module`` is None. The values are used as
        given, to full precision; a deck would carry five significant digits.

        Beyond a deck's fields every model takes the conditions of use
        (temperature_c, a temperature_history, ...) and the food
        (food_mass_kg, sml_mg_kg, ...); a laminate takes its layers'
        fields, layerN_thickness ... for N = 1 to 20 (layer 1 touches the
        external phase). A unit alias (thickness_um, time_days, ...) gives
        its field in the alias's unit; a field and its alias together, or
        two aliases of one field, raise InputError. The two partition
        coefficients run in opposite directions: partition_coefficient is
        the external phase's concentration over the polymer's, the EU's
        partition_coefficient_polymer_food (K_P/F) the polymer's over the
        food's, its reciprocal; give one of them.

    Other Parameters
    ----------------
{fields}

    Returns
    -------
    dict
{columns}

    Raises
    ------
    InputError
        A field that is none, or a value that cannot be taken (a code its
        menu does not offer, text that is no number): the message and
        ``.field`` name it. Or an error report of the module, its message
        naming the fields concerned ("surface_area: the surface area ..."),
        or a stop message (its text on one line); ``.fields`` are the fields
        concerned.

    Warns
    -----
    UserWarning
        Values given (not 0) that the module does not use, in korva-batch's
        words ("phase_volume and surface_area are not used by MG23 (no phase
        given)"); the result's ``message`` says the same.

    Examples
    --------
    >>> import korva
    >>> r = korva.evaluate("MG23", polymer_type="LDPE", molecular_weight=100,
    ...                    time_hours=24, thickness=0.1, sides=1)
    >>> r["status"], round(r["tau"], 4), round(r["fm"], 4)
    ('ok', 0.0806, 0.3204)
    >>> r = korva.evaluate(polymer_type=3, molecular_weight=100, time_hours=24,
    ...                    thickness=0.1, sides=1, phase="water", partitioning="yes",
    ...                    phase_volume=1e-3, surface_area=1000, partition_coefficient=0.01)
    >>> r["module"], round(r["alpha"], 4)
    ('MG26', 0.1)
    >>> # The EU Practical Guide's example 1: LDPE at 5 C into olive oil.
    >>> eu = dict(polymer="LDPE", molecular_weight=531, temperature_c=5, thickness=0.01,
    ...           time_days=10, sides=1, phase=2, phase_volume_l=1, surface_area_dm2=6,
    ...           partition_coefficient_polymer_food=1, initial_concentration_mg_kg=5000,
    ...           polymer_density_g_cm3=0.945, sml_mg_kg=6)
    >>> r = korva.evaluate("MG26", **eu)
    >>> f"{r['mass_per_area_mg_dm2']:.3g}", f"{r['food_concentration_mg_kg']:.3g}", r["verdict"]
    ('2.81', '16.9', 'exceeds')
    >>> korva.evaluate("MG23", polymer_type=0, molecular_weight=100,
    ...                time_hours=24, thickness=0.1, sides=1)
    Traceback (most recent call last):
        ...
    korva.InputError: PROGRAM STOP. INPUT ERROR. FOR A USER-SPECIFIED POLYMER CLASS, ...
    """
    return _korva.evaluate(module, **fields)


def route(phase=None, partitioning=False, mass_transfer=False):
    """The module korva's answers lead to, as korva-batch routes a row.

    Parameters
    ----------
    phase : int, str or None
        The external phase: 1 or "air", 2 or "water", 3 or "solid"; None,
        NaN or 0: none given.
    partitioning, mass_transfer : bool or str
        Whether partitioning, and mass transfer at the surface, are to be
        considered (True/False, 1/0, "yes"/"no", "y"/"n", korva's
        "Consider"/"Do Not Consider"; None or empty: no).

    Returns
    -------
    str
        For a solid phase MG29 with partitioning, else MG31; for air or
        water MG17 with both, MG26 with partitioning, MG20 with mass
        transfer, else MG23 (the worst case); MG23 without a phase.

    Raises
    ------
    InputError
        A phase that is none of the choices, or an answer that is neither
        yes nor no.

    Examples
    --------
    >>> import korva
    >>> korva.route(phase="water", partitioning=True)
    'MG26'
    >>> korva.route(phase=3), korva.route(phase="solid", partitioning="yes")
    ('MG31', 'MG29')
    """
    return _korva.route(phase, partitioning, mass_transfer)


def curve(module, times_hours, **fields):
    """Evaluate one scenario at many times, as korva-batch's --times does.

    Each row is exactly what `evaluate` gives with ``time_hours`` set to
    that time; what does not depend on the time (estimates, the roots of a
    series) is found once, so a curve of 100 times costs little more than
    one evaluation. The GIL is released while the core works.

    Parameters
    ----------
    module : str or None
        The module, or None to route it, as for `evaluate`.
    times_hours : array_like
        The times, in hours: one sequence of finite numbers greater than 0.
    **fields
        The scenario, as for `evaluate`; ``time_hours`` is not used.

    Returns
    -------
    dict
        korva-batch's result columns with --times, in its order: first
        ``time_hours`` (the times), then `evaluate`'s columns. Number
        columns are float64 arrays (NaN where korva-batch leaves a cell
        empty), text columns lists of str or None. ``pandas.DataFrame(...)``
        takes the dict as it is.

    Raises
    ------
    InputError
        A bad field or time (named), or an error report or stop message of
        the module at any of the times, as `evaluate` raises it.
    TypeError
        Times that are not real numbers.
    KeyboardInterrupt
        Ctrl-C, which stops the work within a few hundredths of a second.

    Warns
    -----
    UserWarning
        Values the module does not use, as `evaluate` warns.

    Examples
    --------
    >>> import korva, numpy as np
    >>> c = korva.curve("MG23", [1, 24, 168], polymer_type=3,
    ...                 molecular_weight=100, thickness=0.1, sides=1)
    >>> c["time_hours"]
    array([  1.,  24., 168.])
    >>> c["fm_printed"]
    ['6.54E-02', '3.20E-01', '7.99E-01']
    """
    return _korva.curve(module, times_hours, **fields)


def time_to(module, fraction, **fields):
    """The time at which the fraction migrated reaches a fraction.

    The fraction migrated rises with time in every model; the core finds
    the time at which it reaches each fraction (to a relative 1.0E-07 in
    hours), or finds that it never does: the fraction lies at or above the
    value the model tends to (1 for MG23, ALPHA/(1+ALPHA) for MG26, ...,
    a laminate's fm_final).

    Parameters
    ----------
    module : str or None
        The module, or None to route it, as for `evaluate`.
    fraction : array_like
        The fractions of the initial amount, greater than 0.
    **fields
        The scenario, as for `evaluate`. ``time_hours``, if given, is where
        the search starts (without it, one hour); the answer does not
        depend on it.

    Returns
    -------
    numpy.ndarray or numpy.float64
        The times in hours, in the fractions' shape (a NumPy scalar for a
        scalar); ``inf`` where the fraction is never reached. A fraction not
        greater than 0, or one the model fails on the way to, gives NaN and a
        RuntimeWarning.

    Raises
    ------
    InputError
        A bad field, or an error report or stop message of the module for
        the scenario.
    KeyboardInterrupt
        Ctrl-C, which stops the work within a few hundredths of a second.

    Warns
    -----
    UserWarning
        Values the module does not use, as `evaluate` warns.

    Examples
    --------
    >>> import korva
    >>> scenario = dict(polymer_type=3, molecular_weight=100, thickness=0.1, sides=1)
    >>> hours = korva.time_to("MG23", [0.01, 0.1, 0.5], **scenario)
    >>> [f"{h:.3g}" for h in hours]
    ['0.0234', '2.34', '58.6']
    >>> # ALPHA 0.05: the fraction migrated tends to 0.05/1.05 = 0.048.
    >>> korva.time_to("MG26", [0.01, 0.1], phase=1, phase_volume=1e-6,
    ...               surface_area=100, partition_coefficient=0.5, **scenario).round(4)
    array([0.0332,    inf])
    """
    return _korva.time_to(module, fraction, **fields)



def laminate(layers, times_hours, **phase):
    """A wall of several layers over time: `curve` of module LAMINATE with
    the layers given one by one.

    The laminate is exact at any time (no grid, no time steps): FM's
    Laplace transform across the layers, inverted within 3E-13 relative of
    30-digit references. Layer 1 touches the external phase, the far face of the last
    layer is closed; a wall exposed on both faces with a symmetric stack is
    given as its half (as ``sides=2`` halves a sheet). At each inner
    interface K_i c_i and the flux are continuous.

    Parameters
    ----------
    layers : list of dict, or pandas.DataFrame
        The layers, layer 1 first (1 to 20), each a dict (or a DataFrame
        row) of a layer's fields by their names:

{layers}
    times_hours : array_like
        The times, in hours: one sequence of finite numbers greater than 0.
    **phase
        The external phase and the rest of the scenario, as `evaluate`
        takes them: nothing for a perfect sink; ``phase_volume`` (m3) and
        ``surface_area`` (cm2) for a well-mixed phase, or their aliases
        (``phase_volume_l``, ``surface_area_dm2``, ...); either behind
        ``mass_transfer_coefficient`` (cm/s); ``phase=3`` with
        ``phase_diffusivity`` (or ``solid_type``) and ``phase_thickness``
        (cm; none: of no end) for a solid receiver. ``molecular_weight``
        for the layers' estimated diffusivities; the conditions of use
        (``temperature_c``, ``temperature_history``, ...) as for any
        model.

    Returns
    -------
    dict
        `curve`'s columns for the times: ``time_hours``, then `evaluate`'s
        with a laminate's ``phase_concentration_g_cm3`` and ``fm_final``.
        ``pandas.DataFrame(...)`` takes it as it is.

    Raises
    ------
    InputError
        A layer field that is none, a value that cannot be taken, or a wall
        the laminate refuses, the message and ``.fields`` naming the layer
        fields as `evaluate` names them ("layer2_thickness: ..."); more
        than 20 layers, or none; a layer field given among ``phase``.
    TypeError
        Layers that are neither a list of dicts nor a DataFrame.

    Examples
    --------
    >>> import korva
    >>> # A recycled core (1000 mg/kg in a polymer of density 1, 0.1 g/cm3
    >>> # is 1.0E-03 g/cm3) behind a virgin skin of 50 um, into a sink.
    >>> skin = dict(thickness=0.005, diffusivity=1e-12)
    >>> core = dict(thickness=0.05, diffusivity=1e-10, initial_concentration=1e-3)
    >>> c = korva.laminate([skin, core], [24, 240, 2400])
    >>> c["fm_printed"]
    ['3.13E-36', '1.60E-06', '1.69E-02']
    >>> c["fm_final"][0], c["tau"][0]
    (1.0, nan)
    """
    fields = _layerfields(layers)
    for name in phase:
        layer = _LAYERFIELD.match(name)
        if layer:
            raise InputError(f"{name}: a layer's field goes in `layers` "
                             f"(layers[{int(layer.group(1)) - 1}][{layer.group(2)!r}])", [name])
    return _korva.curve("LAMINATE", times_hours, **fields, **phase)


_LAYERFIELD = _re.compile(r"^layer([1-9][0-9]*)_(.+)$")


def _layerfields(layers):
    """The layerN_* keyword arguments of a list of per-layer dicts (or a
    DataFrame of layers, one row each)."""
    if hasattr(layers, "columns") and hasattr(layers, "to_dict"):  # a DataFrame
        rows = layers.to_dict("records")
    elif isinstance(layers, (list, tuple)):
        rows = list(layers)
    else:
        raise TypeError("layers: a list of dicts (one per layer) or a pandas DataFrame (a row per "
                        f"layer) is needed, not {type(layers).__name__}")
    own, most = _korva.layer_fields()
    names = [name for name, *_ in own]
    if not rows:
        raise InputError("layers: a laminate needs at least one layer", ["layers"])
    if len(rows) > most:
        raise InputError(f"layers: {len(rows)} layers; a laminate has at most {most}", ["layers"])
    fields = {}
    for n, row in enumerate(rows, start=1):
        if not isinstance(row, dict):
            raise TypeError(f"layers[{n - 1}]: a dict of the layer's fields is needed, not "
                            f"{type(row).__name__}")
        for key, value in row.items():
            if key not in names:
                raise InputError(f"layer{n}_{key}: layer {n} (layers[{n - 1}]) has no field {key!r}; "
                                 f"a layer's fields are {', '.join(names)}", [f"layer{n}_{key}"])
            fields[f"layer{n}_{key}"] = value
    return fields



def uncertainty(module, distributions, samples=4096, seed=0, percentiles=(5, 50, 95),
                times_hours=None, time_to=None, return_samples=False, workers=None, **fields):
    """The figures of one scenario whose inputs are uncertain.

    Each field of ``distributions`` is drawn from its distribution, the
    fields independent of each other; every sample runs through the core
    as `evaluate` runs the scenario (estimates, conditions of use and food
    included), on all cores with the GIL released. The points are
    scrambled Sobol points in 16 independent replicates, each coordinate
    mapped through its field's inverse distribution function: a seed gives
    the same numbers, bit for bit, on any number of workers, and the
    replicates give each figure's error.

    Parameters
    ----------
    module : str or None
        The module, or None to route it, as for `evaluate`.
    distributions : dict
        ``{field: spread}`` for each uncertain real field (a layer's too:
        ``"layer2_diffusivity"``; at least one), by its own name (not a
        unit alias), the spread one of

        - ``{"gsd": g}``: log-normal, the field's given value its median
          and g >= 1 its geometric standard deviation (g = 1: no spread);
        - ``{"min": a, "max": b}``: log-uniform from a to b, 0 < a <= b
          (the given value is not used);
        - ``{"sd": s}``: normal about the given value, standard deviation
          s >= 0, truncated at 0.
    samples : int, optional
        How many samples (4096). The sampler takes 16 replicates of a power
        of two points (at least 2 each): another count is rounded up to the
        next such count, with a UserWarning saying so.
    seed : int, optional
        The scrambles' seed, 0 to 2**64 - 1: the same seed, the same figures.
    percentiles : sequence of float, optional
        The percentiles to report, 0 to 100 (5, 50 and 95), as NumPy's
        default ('linear') percentile of the samples.
    times_hours : sequence of float, optional
        Report at each of these times (hours), one row each; by default at
        the scenario's own ``time_hours``, one row.
    time_to : sequence of float, optional
        Fractions (between 0 and 1) whose times to reach are uncertain
        outputs too, as `time_to` gives them (inf where never reached).
    return_samples : bool, optional
        Return the samples too (see Returns).
    workers : int, optional
        Threads to use; by default one per core. The figures do not depend
        on it.
    **fields
        The scenario, as for `evaluate`.

    Returns
    -------
    pandas.DataFrame or dict
        One row per time (``time_hours`` first where times_hours is given),
        with `evaluate_table`'s conventions (a DataFrame when pandas can be
        imported, else a dict of float64 arrays). For each of ``fm``,
        ``mass_per_area_mg_dm2`` and, where the food is given (food_mass_kg,
        contact_area_per_kg_dm2 or sml_mg_kg), ``food_concentration_mg_kg``,
        each percentile and its error: ``fm_p05``, ``fm_p05_error``,
        ``fm_p50``, ... (``p2.5`` for a percentile that is not whole). The
        error is the half-width of a 95 % confidence interval from the
        replicates (Woodruff's interval). Where sml_mg_kg is given,
        ``probability_exceeds_sml`` (the share of samples whose food
        concentration lies above it) and its error. For each fraction of
        time_to, ``time_to_<fraction>_hours_p05``, ... (the same in every
        row). For each uncertain field, ``sensitivity_<field>`` and its
        error: the first-order share of the variance it explains, by a
        one-way analysis of variance over the Sobol strata (0 for a field
        without spread), of one headline output: the food's concentration
        where the food and an initial concentration are given, else the
        mass per area where an initial concentration is given, else fm.
        An output without a value at some samples (a value the model
        cannot take) has NaN figures, and a RuntimeWarning says why at the
        first such sample.
    samples : dict
        With return_samples: each uncertain field's draws, then each
        output's values (``fm``, ..., ``time_to_0.5_hours``), as float64
        arrays of one value per sample, of shape (samples,), or (times,
        samples) for an output at each of times_hours. A tuple (figures,
        samples) is returned.

    Raises
    ------
    InputError
        A distribution that is none (its message and ``.field`` name the
        field), a bad field or value of the scenario, or an error report or
        stop message of the module for the scenario at its fields' medians,
        as `evaluate` raises them; a bad count, seed, percentile, time or
        fraction.
    KeyboardInterrupt
        Ctrl-C, which stops the work within a few hundredths of a second.

    Warns
    -----
    UserWarning
        A sample count rounded up; values the module does not use, as
        `evaluate` warns.

    Examples
    --------
    >>> import korva
    >>> sheet = dict(polymer_type="LDPE", diffusivity=1e-9, time_hours=24,
    ...              thickness=0.1, sides=1, initial_concentration=0.005)
    >>> u = korva.uncertainty("MG23", {"diffusivity": {"gsd": 3}}, **sheet)
    >>> [round(u[c][0], 4) for c in ("fm_p05", "fm_p50", "fm_p95")]
    [0.0425, 0.1048, 0.2587]
    >>> round(korva.evaluate("MG23", **sheet)["fm"], 4)  # at the median D
    0.1049
    >>> round(u["sensitivity_diffusivity"][0], 2)
    1.0
    """
    if not isinstance(distributions, dict):
        raise TypeError("distributions: a dict {field: spread} is needed, not "
                        f"{type(distributions).__name__}")
    count = _whole("samples", samples, 1, None)
    seed = _whole("seed", seed, 0, 2 ** 64 - 1)
    shown = _percentiles(percentiles)
    times = _positives("times_hours", times_hours, "a number of hours greater than 0")
    fractions = _positives("time_to", time_to, "a fraction between 0 and 1", below1=True)
    threads = _workers(workers)
    got = _korva.uncertainty(module, distributions, count, seed, [p for p, _ in shown], times,
                             fractions, bool(return_samples), threads, **fields)
    outputs, pct, sens = got["outputs"], got["percentiles"], got["sensitivity"]
    rows = max(1, len(times))
    pertime = (len(outputs) - len(fractions)) // rows
    columns = {}
    if times:
        columns["time_hours"] = _numpy.array(times, dtype=_numpy.float64)
    for k in range(pertime):
        for i, (_, name) in enumerate(shown):
            at = [t * pertime + k for t in range(rows)]
            columns[f"{outputs[k]}_{name}"] = pct[at, i, 0].copy()
            columns[f"{outputs[k]}_{name}_error"] = pct[at, i, 1].copy()
    if len(got["exceedance"]):
        columns["probability_exceeds_sml"] = got["exceedance"][:, 0].copy()
        columns["probability_exceeds_sml_error"] = got["exceedance"][:, 1].copy()
    for o in range(rows * pertime, len(outputs)):
        for i, (_, name) in enumerate(shown):
            columns[f"{outputs[o]}_{name}"] = _numpy.full(rows, pct[o, i, 0])
            columns[f"{outputs[o]}_{name}_error"] = _numpy.full(rows, pct[o, i, 1])
    for j, field in enumerate(got["fields"]):
        columns[f"sensitivity_{field}"] = sens[got["headline"], j, 0].copy()
        columns[f"sensitivity_{field}_error"] = sens[got["headline"], j, 1].copy()
    try:
        import pandas
        figures = pandas.DataFrame(columns, index=pandas.RangeIndex(rows))
    except ImportError:
        figures = columns
    if not return_samples:
        return figures
    drawn = {field: got["inputs"][j] for j, field in enumerate(got["fields"])}
    for k in range(pertime):
        values = got["values"][[t * pertime + k for t in range(rows)]]
        drawn[outputs[k]] = values if times else values[0]
    for o in range(rows * pertime, len(outputs)):
        drawn[outputs[o]] = got["values"][o]
    return figures, drawn


def _whole(name, value, least, most):
    """A whole number from least to most (None: no bound) for a count or a seed."""
    if isinstance(value, (bool, _numpy.bool_)) or not isinstance(value, (int, _numpy.integer)):
        raise InputError(f"{name}: {value!r} is not a whole number", [name])
    if value < least or (most is not None and value > most):
        bound = f"from {least} to {most}" if most is not None else f"of {least} or more"
        raise InputError(f"{name}: {value!r} is not a whole number {bound}", [name])
    return int(value)


def _percentiles(values):
    """(percentile, its column name: p05, p50, p2.5) for each, each once."""
    out, names = [], set()
    for v in _numpy.atleast_1d(_numpy.asarray(values, dtype=object)):
        try:
            p = float(v)
        except (TypeError, ValueError):
            p = float("nan")
        if isinstance(v, (bool, _numpy.bool_)) or not 0 <= p <= 100:
            raise InputError(f"percentiles: {v!r} is not a percentile from 0 to 100", ["percentiles"])
        name = f"p{int(p):02d}" if p.is_integer() else f"p{p:g}"
        if name in names:
            raise InputError(f"percentiles: {v!r} is given twice", ["percentiles"])
        names.add(name)
        out.append((p, name))
    if not out:
        raise InputError("percentiles: at least one is needed", ["percentiles"])
    return out


def _workers(workers):
    """Threads: 0 for one per core."""
    if workers is not None and (not isinstance(workers, int) or isinstance(workers, bool)
                                or workers < 1):
        raise ValueError(f"workers: {workers!r} is not a number of threads (1 or more)")
    return workers or 0


def evaluate_table(table, times_hours=None, time_to=None, time_to_mass=None, workers=None,
                   module=None):
    """Evaluate a table of scenarios, as korva-batch evaluates a CSV file.

    Each row is a scenario, its columns named as korva-batch's (the field
    names, ``module``, ``partitioning``, ``mass_transfer``; other columns
    are carried through). The rows are read, routed, evaluated and judged
    by the same code as korva-batch's, on all cores with the GIL released:
    the same result columns, statuses and messages, in the same order. A
    row that cannot be evaluated is a row with status "error" and a message
    saying why, not an exception.

    Parameters
    ----------
    table : pandas.DataFrame, dict of columns, or list of dicts
        The scenarios. Cells are taken as korva-batch takes a CSV file's
        cells: codes or menu texts ("LDPE", "two sides"), numbers (or their
        text), and None, NaN, pandas.NA or blank text for an empty cell,
        which means 0 (estimated, where the model estimates). In a list of
        dicts a key missing from a row is an empty cell. Messages name a
        row by its place in the table, from 0: "table row 3, column sides:
        ...".
    times_hours : sequence of float, optional
        Evaluate every scenario at each of these times (hours, greater than
        0) instead of its ``time_hours``, as ``--times``: one row per
        scenario and time, with a ``time_hours`` column first.
    time_to : sequence of float, optional
        Fractions (between 0 and 1) of the initial amount: a column each,
        ``time_to_<fraction>_hours``, with the time at which the fraction
        migrated reaches it (NaN where the model never does), as
        ``--time-to``.
    time_to_mass : sequence of float, optional
        Masses per exposed area (mg/dm2, greater than 0): a column each,
        ``time_to_<mass>_mg_dm2_hours``, as ``--time-to-mass`` (NaN without
        an initial concentration).
    workers : int, optional
        Threads to use; by default one per core.
    module : str, optional
        The module of rows that name none, as ``--module``; without it such
        rows are routed by phase, partitioning and mass_transfer.

    Returns
    -------
    pandas.DataFrame or dict
        korva-batch's output table: the table's own columns (but those the
        result columns replace), then the result columns (`evaluate`'s,
        after ``time_hours`` with times_hours, before the time_to columns;
        a laminate's where the table has a layer's column, the food's and
        the limit's where it has food_mass_kg, contact_area_per_kg_dm2 or
        sml_mg_kg, as korva-batch gives them for a file with those
        columns).
        A DataFrame when pandas can be imported, with the table's index
        (repeated for each time); else a dict of columns: number columns as
        float64 arrays (NaN where korva-batch leaves a cell empty), text
        columns as lists of str or None, the table's own columns as given.

    Raises
    ------
    InputError
        A time, fraction or mass that cannot be one, given twice, or a
        column named twice; a module that is none.
    KeyboardInterrupt
        Ctrl-C, which stops the work within a few hundredths of a second.

    Examples
    --------
    >>> import korva
    >>> rows = [dict(polymer_type="LDPE", molecular_weight=100, time_hours=24,
    ...              thickness=0.1, sides=1),
    ...         dict(polymer_type="LDPE", molecular_weight=100, time_hours=24,
    ...              thickness=0.1, sides=3)]
    >>> out = korva.evaluate_table(rows, time_to=[0.5])
    >>> list(out["status"]), [round(x, 4) for x in out["fm"][:1]]
    (['ok', 'error'], [0.3204])
    >>> out["message"][1]
    'table row 1, column sides: "3" is not one of the choices: 1 One Side or 2 Two Sides'
    >>> round(out["time_to_0.5_hours"][0], 1)
    58.6
    """
    names, columns, count, frame = _tablecolumns(table)
    times = _positives("times_hours", times_hours, "a number of hours greater than 0")
    fractions = _positives("time_to", time_to, "a fraction between 0 and 1", below1=True)
    masses = _positives("time_to_mass", time_to_mass, "a mass per area (mg/dm2) greater than 0")
    resultnames, isnumber, numbers, texts = _korva.evaluate_table(
        names, columns, count, times, fractions, masses, module, _workers(workers))
    per = max(1, len(times))
    rows = count * per
    kept = [i for i, name in enumerate(names) if name not in resultnames]
    # The result columns in their order, as runs: consecutive number columns
    # (a slice of the rows of `numbers`), or one text column (a list).
    runs, n, t = [], 0, 0
    for name, number in zip(resultnames, isnumber):
        if number and runs and isinstance(runs[-1][1], slice):
            runs[-1] = (runs[-1][0] + [name], slice(runs[-1][1].start, n + 1))
        elif number:
            runs.append(([name], slice(n, n + 1)))
        else:
            runs.append(([name], texts[t]))
            t += 1
        n += number
    try:
        import pandas
    except ImportError:
        pandas = None

    if pandas is None:
        out = {names[i]: _repeated(columns[i], per) for i in kept}
        for run, cells in runs:
            if isinstance(cells, slice):
                out.update(zip(run, numbers[cells]))
            else:
                out[run[0]] = cells
        return out

    # The table's own columns, then the results column by column (pandas
    # then copies each once, not every column into one block).
    if frame is not None:
        out = frame.take(_numpy.repeat(_numpy.arange(len(frame)), per)) if per > 1 else frame.copy(deep=False)
        for i in sorted(set(range(len(names))) - set(kept), reverse=True):
            del out[frame.columns[i]]
    else:
        out = pandas.DataFrame({names[i]: _repeated(columns[i], per) for i in kept},
                               index=pandas.RangeIndex(rows))
    for run, cells in runs:
        if isinstance(cells, slice):
            for name, values in zip(run, numbers[cells]):
                out[name] = values
        else:
            out[run[0]] = _numpy.array(cells, dtype=object)
    return out


def _repeated(column, per):
    """Each cell `per` times over."""
    if per == 1:
        return column
    if isinstance(column, _numpy.ndarray):
        return _numpy.repeat(column, per)
    return [c for c in column for _ in range(per)]


def _tablecolumns(table):
    """(names, columns, rows, frame): the table's columns as the extension
    takes them (float64 or int64 arrays, else lists of values), its number
    of rows, and the DataFrame it is (None for another table)."""
    frame = None
    if hasattr(table, "columns") and hasattr(table, "iloc"):  # a DataFrame
        frame = table
        names = [str(c) for c in table.columns]
        raw = [table.iloc[:, i].to_numpy() for i in range(table.shape[1])]
    elif isinstance(table, dict):
        names = [str(c) for c in table]
        raw = [table[c] for c in table]
    elif isinstance(table, (list, tuple)):
        seen = {}
        for row in table:
            if not isinstance(row, dict):
                raise TypeError(f"table: a list of dicts is needed, not a list holding {type(row).__name__}")
            for k in row:
                seen.setdefault(k)
        names = list(seen)
        raw = [[row.get(k) for row in table] for k in names]
        names = [str(k) for k in names]
    else:
        raise TypeError("table: a pandas DataFrame, a dict of columns or a list of dicts is "
                        f"needed, not {type(table).__name__}")
    columns = [_column(c) for c in raw]
    lengths = {len(c) for c in columns}
    if len(lengths) > 1:
        raise ValueError(f"table: columns of different lengths ({', '.join(map(str, sorted(lengths)))})")
    if frame is not None:
        rows = len(frame)
    elif isinstance(table, (list, tuple)):
        rows = len(table)
    else:
        rows = lengths.pop() if lengths else 0
    return names, columns, rows, frame


def _column(values):
    """A column as the extension takes it: numbers as a float64 or int64
    array, anything else as a list of its cells."""
    array = _numpy.asarray(values) if not isinstance(values, list) else None
    if array is not None and array.ndim != 1:
        raise ValueError(f"table: a column is one sequence of cells, not an array of shape {array.shape}")
    if array is not None and array.dtype.kind in "fu":
        return _numpy.ascontiguousarray(array, dtype=_numpy.float64)
    if array is not None and array.dtype.kind == "i":
        return _numpy.ascontiguousarray(array, dtype=_numpy.int64)
    return list(values) if array is None else array.tolist()


def _positives(name, values, what, below1=False):
    """The numbers of a list argument, each finite and greater than 0 (and
    below 1), none twice."""
    if values is None:
        return []
    out, seen = [], set()  # a set: a list's search made 200,000 times take a minute
    for v in _numpy.atleast_1d(_numpy.asarray(values, dtype=object)):
        try:
            x = float(v)
        except (TypeError, ValueError):
            x = float("nan")
        if isinstance(v, (bool, _numpy.bool_)) or not (0 < x < (1 if below1 else float("inf"))):
            raise InputError(f"{name}: {v!r} is not {what}", [name])
        if x in seen:
            raise InputError(f"{name}: {v!r} is given twice; each names a column of its own", [name])
        seen.add(x)
        out.append(x)
    return out


_COLUMNS = """\
        korva-batch's result columns, in its order; None where it leaves a
        cell empty (a value the model does not have).

        module : str
            The module that ran.
        status : str
            "ok", or "advice" where the listing carries the cut-off note
            (the series cut off and the fraction below 1.0E-04). A run
            without a result raises InputError instead.
        message : str or None
            For "advice" the advice; a failed root search is said too.
        diffusivity_used, partition_coefficient_used,
        mass_transfer_coefficient_used, phase_diffusivity_used : float or None
            The values the model used, given or estimated (cm2/s, -, cm/s,
            cm2/s).
        tau, alpha, beta, gamma : float or None
            The model values.
        fm : float
            The fraction migrated, to full precision.
        fm_printed : str or None
            The listing's FRACTION MIGRATED value ("1.28E-01"), the text
            the module program prints; None where the advice takes the
            result line's place (MG23, MG31, MG29).
        mass_per_area_mg_dm2 : float or None
            The mass migrated per exposed area, fm x initial_concentration
            x thickness / exposed sides, in mg/dm2 (a laminate's: fm x the
            mass of all its layers per area); None without an initial
            concentration.

        A laminate (module LAMINATE) has no one TAU: diffusivity_used ...
        phase_diffusivity_used and tau, alpha, beta, gamma are None, and
        two keys follow mass_per_area_mg_dm2:

        phase_concentration_g_cm3 : float or None
            The well-mixed external phase's concentration, g/cm3 (None for
            a sink and a solid receiver).
        fm_final : float
            The value fm tends to: the external phase's share of the
            capacity, (V/A) / (V/A + sum l_i/K_i) for a well-mixed phase,
            1 for a sink.

        Where the food is given (food_mass_kg, contact_area_per_kg_dm2 or
        sml_mg_kg), and where a limit is (sml_mg_kg), these follow:

        food_concentration_mg_kg : float or None
            The food's concentration, mg/kg: mass_per_area_mg_dm2 over the
            food per dm2 (food_mass_kg on surface_area, else 1 kg per
            contact_area_per_kg_dm2, by default 6 dm2); None without an
            initial concentration.
        verdict : str or None
            "complies" (food_concentration_mg_kg at most sml_mg_kg) or
            "exceeds".
        margin : float or None
            sml_mg_kg over food_concentration_mg_kg (inf for none).
        time_to_sml_hours : float or None
            The hours at which the food reaches sml_mg_kg; None where it
            never does (the limit at or above the food's final
            concentration)."""

write_deck.__doc__ = write_deck.__doc__.replace("{fields}", _fieldtable(decks_only=True))
evaluate.__doc__ = evaluate.__doc__.replace("{fields}", _fieldtable()).replace("{columns}", _COLUMNS)
curve.__doc__ = curve.__doc__.replace("{fields}", _fieldtable())
laminate.__doc__ = laminate.__doc__.replace("{layers}", _layertable())
