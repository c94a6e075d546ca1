"""KORVA: how much of an additive migrates out of a polymer sheet.

The models of KORVA's six equation modules, computed by the same core as
the module programs and korva-batch, for scripts and notebooks.

Modules
-------
MG23  worst case: diffusion in the polymer only
MG26  partitioning with a finite, well-mixed external phase
MG20  mass-transfer resistance, unlimited external phase
MG17  mass-transfer resistance and partitioning
MG31  diffusion into an unlimited solid external phase
MG29  diffusion into a finite solid external phase

Models
------
evaluate               one scenario through its module, as the module program
                       runs it
curve                  one scenario at many times
time_to                the time at which the fraction migrated reaches a
                       fraction
fraction_migrated      a model's fraction migrated over NumPy arrays of TAU
                       and its model values

Decks and listings
------------------
read_deck, write_deck  a module's input deck (<module>.INP) as a dict and back
read_listing           the values of a module's listing (<module>.LIS)
deck_fields            a module's deck fields, line by line

Values are a deck's: codes as the deck carries them (``phase`` 1 air,
2 water, 3 solid; ``sides`` 1 or 2; polymer and solid codes 1-6), reals in
the deck's units, and a 0 asks for an estimate where the model makes one.
A value korva cannot take raises `InputError`, a ValueError naming the
field and why.
"""

import os as _os
import textwrap as _textwrap

from . import _korva
from ._korva import InputError, MODULES

__version__ = _korva.__version__

__all__ = [
    "InputError",
    "MODULES",
    "__version__",
    "curve",
    "deck_fields",
    "evaluate",
    "fraction_migrated",
    "read_deck",
    "read_listing",
    "time_to",
    "write_deck",
]

# name: (unit, meaning). Units are the deck's; "-" for a pure number.
_FIELDS = {
    "run_title": ("text", 'run title; the deck\'s line 1 is "TITLE> " and this '
                          "(at most 65 characters, Latin-1, no control characters)"),
    "polymer_type": ("code", "polymer category: 1 silicone rubber, 2 natural rubber, "
                             "3 LDPE, 4 HDPE, 5 polystyrene, 6 PVC (unplasticized); "
                             "0 a class of the user's (diffusivity must then be given), "
                             "8 not identified"),
    "molecular_weight": ("-", "molecular weight of the migrant"),
    "diffusivity": ("cm2/s", "diffusion coefficient of the migrant in the polymer; "
                             "0: estimated from molecular_weight and polymer_type"),
    "time_hours": ("h", "time during which migration occurs"),
    "thickness": ("cm", "polymer sheet thickness (the model halves it for two sides)"),
    "sides": ("code", "sides exposed: 1 one, 2 both"),
    "initial_concentration": ("g/cm3", "concentration of the migrant in the polymer"),
    "phase": ("code", "external phase: 1 air, 2 water, 3 solid"),
    "phase_volume": ("m3", "volume of the external phase"),
    "surface_area": ("cm2", "surface area of the polymer"),
    "partition_coefficient": ("-", "partition coefficient; 0: estimated from the "
                                   "saturation concentrations"),
    "polymer_saturation": ("g/cm3", "saturation concentration of the migrant in the "
                                    "polymer (the front-end gives initial_concentration)"),
    "air_saturation": ("g/cm3", "saturation concentration in air; 0: estimated "
                                "from vapor_pressure"),
    "water_saturation": ("g/cm3", "saturation concentration in water; 0: estimated "
                                  "from melt_temperature and octanol_water_coefficient"),
    "vapor_pressure": ("torr", "vapour pressure of the migrant at 25 C"),
    "melt_temperature": ("C", "melting temperature of the migrant"),
    "octanol_water_coefficient": ("-", "octanol/water partition coefficient of the migrant"),
    "mass_transfer_coefficient": ("cm/s", "mass-transfer coefficient; 0: estimated "
                                          "from the flow below"),
    "position": ("code", "polymer position in air: 1 horizontal, 2 vertical"),
    "location": ("code", "polymer location in air: 1 indoors, 2 outdoors"),
    "surface_length": ("cm", "surface length (air, horizontal)"),
    "air_velocity": ("cm/s", "air flow velocity"),
    "surface_height": ("cm", "surface height (air, vertical)"),
    "water_velocity": ("cm/s", "water flow velocity"),
    "flow_type": ("code", "water flow: 1 through a pipe, 2 over a plate"),
    "plate_length": ("cm", "plate length (water, over a plate)"),
    "pipe_diameter": ("cm", "pipe diameter (water, through a pipe)"),
    "solid_type": ("code", "category of a solid external phase, 1-6 as polymer_type; "
                           "0 another solid (phase_diffusivity must then be given)"),
    "phase_saturation": ("g/cm3", "saturation concentration in the solid external phase"),
    "phase_diffusivity": ("cm2/s", "diffusion coefficient in the solid external phase; "
                                   "0: estimated from solid_type"),
}


def _fieldtable():
    """The fields, their units, meanings and modules, for the docstrings."""
    decks = {m: set(_korva.deck_fields(m)) for m in MODULES}
    rows = []
    for name, (unit, meaning) in _FIELDS.items():
        used = [m for m in MODULES if name in decks[m]]
        modules = "all" if len(used) == len(MODULES) else ", ".join(used)
        text = _textwrap.fill(f"{meaning} [{modules}]", 76, initial_indent=" " * 8,
                              subsequent_indent=" " * 8)
        rows.append(f"    {name} : {unit}\n{text}")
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
        The file cannot be opened or read, or is no deck (not a regular
        file, larger than 64 KB).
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
    with open(path, "rb") as f:
        return _korva.parse_listing(f.read())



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


def evaluate(module, **fields):
    """Evaluate one scenario as the module program does.

    The module's own run on the values of its deck, through the same core:
    estimates, checks, model values and the fraction migrated, without the
    deck and the listing.

    Parameters
    ----------
    module : str
        "MG23", "MG26", "MG20", "MG17", "MG31" or "MG29" (any case).
    **fields
        The deck's values by field name (Other Parameters), as for
        `write_deck` (codes as the deck carries them, reals in the deck's
        units, a field left out or None is 0, a real of 0 asks for an
        estimate where the module makes one). The values are used as given,
        to full precision; a deck would carry five significant digits.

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
        A field the module's deck does not have or a value it cannot take
        (the message and ``.field`` name it); or an error report or stop
        message of the module, with the module's own message and
        ``.fields`` the fields concerned.

    Examples
    --------
    >>> import korva
    >>> r = korva.evaluate("MG23", polymer_type=3, molecular_weight=100,
    ...                    time_hours=24, thickness=0.1, sides=1)
    >>> r["status"], round(r["tau"], 4), round(r["fm"], 4)
    ('ok', 0.0806, 0.3204)
    >>> korva.evaluate("MG23", polymer_type=0, molecular_weight=100,
    ...                time_hours=24, thickness=0.1, sides=1)
    Traceback (most recent call last):
        ...
    korva.InputError: PROGRAM STOP. INPUT ERROR. FOR A USER-SPECIFIED POLYMER CLASS, ...
    """
    return _korva.evaluate(module, **fields)


def curve(module, times_hours, **fields):
    """Evaluate one scenario at many times, as korva-batch's --times does.

    Each row is exactly what `evaluate` gives with ``time_hours`` set to
    that time; what does not depend on the time (estimates, the roots of a
    series) is found once, so a curve of 100 times costs little more than
    one evaluation. The GIL is released while the core works.

    Parameters
    ----------
    module : str
        "MG23", "MG26", "MG20", "MG17", "MG31" or "MG29" (any case).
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
    value the model tends to (1 for MG23, ALPHA/(1+ALPHA) for MG26, ...).

    Parameters
    ----------
    module : str
        "MG23", "MG26", "MG20", "MG17", "MG31" or "MG29" (any case).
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
            x thickness / exposed sides, in mg/dm2; None without an initial
            concentration."""

write_deck.__doc__ = write_deck.__doc__.replace("{fields}", _fieldtable())
evaluate.__doc__ = evaluate.__doc__.replace("{fields}", _fieldtable()).replace("{columns}", _COLUMNS)
curve.__doc__ = curve.__doc__.replace("{fields}", _fieldtable())
