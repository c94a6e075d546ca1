"""evaluate_table: a table in, korva-batch's table out."""

import random
import sys
import warnings

import numpy as np
import pytest

import korva
from conftest import MODULES
from scenarios import scenario
from test_evaluate import batch_rows, write_csv

pandas = pytest.importorskip("pandas")

MENU_TEXTS = {"polymer_type": {3: "LDPE", 4: "hdpe"}, "sides": {2: "two sides"}, "phase": {2: "Water"}}


def mixed_rows(seed, n_per_module=25):
    """Rows of every module as a spreadsheet holds them: some routed, some
    with menu texts and empty cells, some that cannot be read."""
    rng = random.Random(seed)
    rows = []
    for module in MODULES:
        for _ in range(n_per_module):
            values = scenario(module, rng, korva.deck_fields(module))
            values = {k: v * (1 + rng.random() * 1e-7) if isinstance(v, float) else v
                      for k, v in values.items()}
            for field, texts in MENU_TEXTS.items():
                if values.get(field) in texts and rng.random() < 0.5:
                    values[field] = texts[values[field]]
            for k in list(values):
                if k != "run_title" and values[k] == 0 and rng.random() < 0.5:
                    values[k] = ""
            if rng.random() < 0.7:
                values["module"] = module
            elif module in ("MG26", "MG29"):
                values["partitioning"] = "yes"
            if rng.random() < 0.05:
                values["sides"] = rng.choice([0, 3, "both"])
            if rng.random() < 0.03:
                values["thickness"] = "thick"
            values["note"] = f"{module} #{len(rows)}"
            rows.append(values)
    return rows


def as_json(frame):
    """The table's rows as korva-batch's JSON rows have them: empty cells None."""
    return [{k: None if isinstance(v, float) and np.isnan(v) else v for k, v in row.items()}
            for row in frame.to_dict("records")]


OPTIONS = [
    ({}, []),
    ({"times_hours": [0.5, 24.0, 8760.0]}, ["--times", "0.5,24,8760"]),
    ({"time_to": [0.01, 0.5], "time_to_mass": [10.0]}, ["--time-to", "0.01,0.5", "--time-to-mass", "10"]),
    ({"times_hours": [3.0, 300.0], "time_to": [0.1]}, ["--times", "3,300", "--time-to", "0.1"]),
]


@pytest.mark.parametrize("limit", [False, True])
@pytest.mark.parametrize("options, flags", OPTIONS)
def test_the_table_korva_batch_writes_for_the_same_file(options, flags, limit, tmp_path):
    rows = mixed_rows(f"table {flags}")
    if limit:
        # The food's limit on two rows in three (the verdict, the margin and
        # the time to reach it, from each row's course).
        rng = random.Random(7)
        for i, row in enumerate(rows):
            if i % 3:
                row["sml_mg_kg"] = 10 ** rng.uniform(-3, 3)
    path = tmp_path / "scenarios.csv"
    names = write_csv(path, rows)
    batch = batch_rows(path, *flags)
    frame = pandas.read_csv(path, float_precision="round_trip", keep_default_na=False,
                            na_values=[""])
    got = korva.evaluate_table(frame, **options)
    assert isinstance(got, pandas.DataFrame)
    assert len(got) == len(batch)
    # The same columns in the same order: the file's, then the results.
    assert list(got.columns) == list(batch[0])
    per = len(options.get("times_hours", [])) or 1
    statuses, renamed = set(), 0
    for k, (want, have) in enumerate(zip(batch, as_json(got))):
        i = k // per
        where = f"{path} row {i + 2}"
        if want["message"] and want["message"].startswith(where):
            want["message"] = "table row " + str(i) + want["message"][len(where):]
            renamed += 1
        results = {c: v for c, v in want.items() if c not in names or c == "module"}
        assert {c: have[c] for c in results} == results, k
        statuses.add(want["status"])
    assert statuses == {"ok", "advice", "error"} and renamed > 5


def test_dataframes_dicts_and_lists_of_dicts_alike():
    rows = mixed_rows("forms", 6)
    frame = pandas.DataFrame(rows)
    from_frame = korva.evaluate_table(frame, time_to=[0.1])
    from_dicts = korva.evaluate_table(rows, time_to=[0.1])
    from_columns = korva.evaluate_table({k: list(frame[k]) for k in frame.columns}, time_to=[0.1])
    pandas.testing.assert_frame_equal(from_dicts, from_frame)
    pandas.testing.assert_frame_equal(from_columns, from_frame)
    # One row at a time through evaluate gives the same result columns.
    for i, row in enumerate(rows):
        values = {k: v for k, v in row.items() if k not in ("module", "note")}
        result = from_frame.iloc[i]
        if result["status"] == "error":
            continue
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", UserWarning)  # the message says the same
            single = korva.evaluate(row.get("module"), **values)
        for k, v in single.items():
            assert (v is None and (result[k] is None or np.isnan(result[k]))) or v == result[k], (i, k)


def test_the_tables_own_columns_and_index_are_kept():
    frame = pandas.DataFrame({
        "id": ["a", "b"], "polymer_type": ["LDPE", 3], "molecular_weight": [100, 200],
        "thickness": [0.1, 0.2], "sides": [1, 2], "time_hours": [24.0, 48.0],
        "tau": ["replaced", "replaced"]}, index=[10, 20])
    out = korva.evaluate_table(frame, times_hours=[1, 2, 3])
    assert list(out.index) == [10, 10, 10, 20, 20, 20]
    assert list(out["id"]) == ["a"] * 3 + ["b"] * 3
    assert "tau" in out and out["tau"].dtype == np.float64  # the result column replaces it
    assert list(out.columns[:6]) == ["id", "polymer_type", "molecular_weight", "thickness", "sides",
                                     "time_hours"]
    assert list(out["time_hours"]) == [1.0, 2.0, 3.0] * 2
    assert list(out["status"]) == ["ok"] * 6


def test_without_pandas_a_dict_of_arrays_and_lists(monkeypatch):
    rows = [dict(polymer_type=3, molecular_weight=100, time_hours=24, thickness=0.1, sides=1, id=7),
            dict(polymer_type=3, molecular_weight=100, time_hours=24, thickness=0.1, sides=9, id=8)]
    with_pandas = korva.evaluate_table(rows)
    monkeypatch.setitem(sys.modules, "pandas", None)
    out = korva.evaluate_table(rows, times_hours=[1, 24])
    assert isinstance(out, dict)
    assert list(out)[:6] == ["polymer_type", "molecular_weight", "thickness", "sides", "id", "time_hours"]
    assert out["id"] == [7, 7, 8, 8]
    assert out["status"] == ["ok", "ok", "error", "error"]
    assert out["fm"].dtype == np.float64 and np.isnan(out["fm"][2:]).all()
    assert out["fm"][1] == with_pandas["fm"][0]
    assert out["fm_printed"][:2] == ["6.54E-02", "3.20E-01"] and out["fm_printed"][2] is None


def test_the_same_on_any_number_of_workers():
    frame = pandas.DataFrame(mixed_rows("workers", 40))
    one = korva.evaluate_table(frame, time_to=[0.3], workers=1)
    pandas.testing.assert_frame_equal(korva.evaluate_table(frame, time_to=[0.3]), one)
    pandas.testing.assert_frame_equal(korva.evaluate_table(frame, time_to=[0.3], workers=3), one)


def test_an_empty_table():
    out = korva.evaluate_table(pandas.DataFrame({"thickness": []}), time_to=[0.5])
    assert len(out) == 0 and list(out.columns)[-1] == "time_to_0.5_hours"
    assert len(korva.evaluate_table([])) == 0


@pytest.mark.parametrize("arguments, error", [
    (dict(times_hours=[1, 0]), "times_hours: 0 is not a number of hours greater than 0"),
    (dict(times_hours=[np.inf]), "times_hours: inf is not a number of hours"),
    (dict(time_to=[0.5, 1.0]), "time_to: 1.0 is not a fraction between 0 and 1"),
    (dict(time_to=[0.5, 5e-1]), "time_to: 0.5 is given twice"),
    (dict(time_to_mass=["ten"]), "time_to_mass: 'ten' is not a mass per area"),
    (dict(module="MG99"), "module: 'MG99' is not a module"),
])
def test_arguments_that_cannot_be_taken(arguments, error):
    with pytest.raises(korva.InputError, match="^" + error):
        korva.evaluate_table([dict(thickness=0.1)], **arguments)


def test_tables_that_are_none():
    frame = pandas.DataFrame([[0.1, 0.2]], columns=["thickness", "thickness"])
    with pytest.raises(korva.InputError, match='the column "thickness" appears twice'):
        korva.evaluate_table(frame)
    with pytest.raises(ValueError, match="columns of different lengths"):
        korva.evaluate_table({"thickness": [0.1, 0.2], "sides": [1]})
    with pytest.raises(TypeError, match="a pandas DataFrame, a dict of columns or a list of dicts"):
        korva.evaluate_table("scenarios.csv")
    with pytest.raises(ValueError, match="workers"):
        korva.evaluate_table([dict(thickness=0.1)], workers=0)
