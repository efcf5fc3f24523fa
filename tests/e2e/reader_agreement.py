#!/usr/bin/env python3
"""Runs Vornhelm on a corpus of answer sets and holds each catalog against
the real reader (sscheck --strict) and the checker (catalog_reader.py):

    reader_agreement.py VORNHELM SSCHECK WORK COUNT [CATALOG...]

The corpus: the CATALOGs as they are (fixtures: the checker must give the
real reader's verdict on each), the named cases below, then COUNT answer
sets drawn with
a fixed seed from edge values (0, negative, huge, eccentricities of 1 and
above, names that collide, "/" and ":" in names), some appended to a
catalog that already holds a system. For every run that writes its
catalog: the checker must give the real reader's verdict (clean, lint or
rejected), and the run must warn exactly when that verdict is not clean.
Prints the table of cases, warned, verdict, misses and false alarms, and
each disagreement; exit status 1 on any."""

import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from catalog_reader import load  # noqa: E402

# The answers of the first mode, in order; mode 2 takes the catalog and star
# names and the last eight, mode 3 the first twelve.
ORDINARY = ["home", "Sol", "Terra", "4", "1000", "5000", "3", "1", "5", "5", "0.2", "10",
            "Rock", "20", "1", "50", "2", "3.5", "0.3", "20"]
ASKED = {1: list(range(20)), 2: [0, 1] + list(range(12, 20)), 3: list(range(12))}
# A system the catalog holds before some runs: Terra 1 to Terra 3 around
# Sol, with moons.
BASE = ["base", "Sol", "Terra", "3", "1000", "5000", "3", "1", "5", "5", "0.2", "10"]

# (what, mode, {answer index: answer}, on the base catalog)
NAMED = [
    ("ordinary, mode 1", 1, {}, False),
    ("a negative planet spacing", 3, {9: "-5"}, False),
    ("a star named like a body the catalog has", 1, {1: "Terra 1"}, True),
    ("a system size of 0", 3, {8: "0"}, False),
    ("a planet spacing of 0", 3, {9: "0"}, False),
    ("size and spacing both negative", 3, {8: "-1", 9: "-5"}, False),
    ("a belt around a planet the catalog has", 2, {1: "Sol/Terra 1"}, True),
    ("a belt around a planet the catalog lacks", 2, {1: "Sol/Terra 9"}, True),
    ("sizes below 0 in a run of 0 asteroids", 1, {13: "0", 14: "-5", 15: "-1"}, False),
    ("an eccentricity of -0.3", 2, {18: "-0.3"}, False),
    ("planet eccentricity 1.5", 3, {10: "1.5"}, False),
    ("asteroid eccentricity 1", 2, {18: "1"}, False),
    ("no body at all", 2, {13: "0"}, False),
    ("planets and asteroids alike", 1, {12: "terra"}, False),
    ("the catalog's names again", 3, {}, True),
    ("a slash in a prefix", 3, {2: "Terra/Nova"}, False),
    ("a colon in a prefix", 2, {12: "Rock:Ice"}, False),
    ("an empty star name", 2, {1: ""}, False),
]

EDGES = {
    "star": ["Sol", "Vega", "Sol", "", "Terra 1", "Sol/Terra 1", "Sol/Terra 2", "A:B", "Sol/",
             "Rock 1", "Vega/x"],
    "prefix": ["Terra", "P", "Rock", "rock", "", "A/B", "A:B", ":x", "Terra", "Rock 1"],
    "count": ["0", "1", "3", "5", "-2", "0.5", "2.5", "8"],
    "size": ["1000", "5000", "0", "-100", "-1", "1E20", "0.001", "20"],
    "moons": ["0", "1", "2", "3", "-1", "0.5"],
    "factor": ["5", "1", "0", "-1", "-5", "1E15", "0.5", "10"],
    "eccentricity": ["0", "0.2", "0.9", "0.99", "1", "1.5", "2", "3", "-0.3", "-.01", "1E10",
                     "0.5"],
    "inclination": ["0", "10", "-5", "1E20", "90"],
    "distance": ["2", "3.5", "0", "-1", "-3", "1E30", "40"],
}
KINDS = ["name", "star", "prefix", "count", "size", "size", "moons", "moons", "factor", "factor",
         "eccentricity", "inclination", "prefix", "count", "size", "size", "distance", "distance",
         "eccentricity", "inclination"]


def drawn(rng):
    mode = rng.choice([1, 2, 3])
    answers = {}
    for index in ASKED[mode][1:]:
        if rng.random() < 0.5:
            answers[index] = rng.choice(EDGES[KINDS[index]])
    return mode, answers, rng.random() < 0.25


def run(vornhelm, folder, mode, answers):
    lines = list(ORDINARY)
    for index, answer in answers.items():
        lines[index] = answer
    keys = str(mode) + "".join(lines[index] + "\n" for index in ASKED[mode])
    done = subprocess.run([vornhelm, "--seed", "3"], input=keys.encode(), cwd=folder,
                          capture_output=True, timeout=120, check=False)
    return done.returncode, done.stderr.decode(errors="replace").splitlines()


def verdict(sscheck, catalog):
    status = subprocess.run([sscheck, "-q", "--strict", catalog], capture_output=True,
                            check=False, timeout=120).returncode
    return {0: "clean", 1: "rejected", 2: "rejected", 3: "lint"}[status]


def main(argv):
    vornhelm, sscheck, work = (os.path.abspath(arg) for arg in argv[:3])
    count = int(argv[3])
    fixtures = argv[4:]
    rng = random.Random(27)
    cases = list(NAMED) + [("answer set %d" % (n + 1), *drawn(rng)) for n in range(count)]
    base = os.path.join(work, "base.ssc")
    os.makedirs(work, exist_ok=True)
    status, _ = run(vornhelm, work, 3, dict(enumerate(BASE)))
    assert status == 0 and verdict(sscheck, base) == "clean", "the base catalog does not load clean"
    rows = {}
    problems = []
    failed_runs = 0
    fixture_verdicts = {}
    for catalog in fixtures:
        real = verdict(sscheck, catalog)
        fixture_verdicts[real] = fixture_verdicts.get(real, 0) + 1
        model = load([catalog]).verdict
        if model != real:
            problems.append("%s: the checker says %s, the real reader %s" % (catalog, model, real))
    agreed = 0
    named_rows = []
    for n, (what, mode, answers, on_base) in enumerate(cases):
        folder = os.path.join(work, "case%d" % n)
        os.makedirs(folder)
        if on_base:
            with open(base, "rb") as source, open(os.path.join(folder, "home.ssc"), "wb") as copy:
                copy.write(source.read())
        status, err = run(vornhelm, folder, mode, answers)
        shown = "%s (mode %d, answers %s%s)" % (what, mode, answers, ", on the base" if on_base else "")
        if status != 0:
            # An answer set whose values overflow ends with its error report.
            failed_runs += 1
            continue
        catalog = os.path.join(folder, "home.ssc")
        real = verdict(sscheck, catalog)
        model = load([catalog]).verdict
        warned = any(line.startswith("vornhelm: warning: ") for line in err)
        if n < len(NAMED):
            named_rows.append("| %s | %s | %s |" % (what, "yes" if warned else "no", real))
        row = rows.setdefault(real, [0, 0, 0, 0])
        row[0] += 1
        row[1] += warned
        if model != real:
            problems.append("%s: the checker says %s, the real reader %s" % (shown, model, real))
        else:
            agreed += 1
        if real != "clean" and not warned:
            row[2] += 1
            problems.append("%s: no warning, and the real reader's verdict is %s" % (shown, real))
        if real == "clean" and warned:
            row[3] += 1
            problems.append("%s: a warning for a catalog that loads clean: %s" % (shown, err))
    print("| case | warned | real reader's verdict |")
    print("|---|---|---|")
    print("\n".join(named_rows))
    print()
    print("| verdict | cases | warned | misses | false alarms |")
    print("|---|---|---|---|---|")
    for real in ("clean", "lint", "rejected"):
        cases_, warned, misses, alarms = rows.get(real, [0, 0, 0, 0])
        print("| %s | %d | %d | %d | %d |" % (real, cases_, warned, misses, alarms))
    total = [sum(row[i] for row in rows.values()) for i in range(4)]
    print("| all | %d | %d | %d | %d |" % tuple(total))
    print("%d named cases and %d answer sets; %d runs ended with an error report" %
          (len(NAMED), count, failed_runs))
    print("the checker gives the real reader's verdict on %d of %d catalogs of runs and on"
          " %d fixtures (%s)" % (agreed, sum(row[0] for row in rows.values()), len(fixtures),
                                 ", ".join("%d %s" % (n, v) for v, n in sorted(fixture_verdicts.items()))))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
