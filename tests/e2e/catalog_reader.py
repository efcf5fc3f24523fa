#!/usr/bin/env python3
"""Checks solar-system catalogs (.ssc) the way Celestia's catalog reader loads
them, so a test can say that a catalog loads, that a killed run left no torn
or doubled system, or that a recipe makes a catalog that loads.

    catalog_reader.py [--quiet] [--names] FILE.ssc...

The files are loaded in order as one catalog tree, so a body defined twice
across two files is found as well. Each finding is one line on standard
output, FILE:LINE: what; after a file's findings comes a line that counts the
bodies it loaded, unless --quiet. --names prints every loaded body instead,
as PARENT<TAB>NAME, one a line, and its findings go to standard error. Exit
status: 0 when every file loads clean, 1 when the reader stops or drops a
body (a finding marked "dropped", or a syntax error), 3 when it loads every
body but something is amiss (lint: every other finding), 2 on a usage error
or a file that cannot be read.

What the reader does, and so what is checked:
- Lexical: "#" comments to the end of the line; double-quoted strings on one
  line with the escapes \\" \\\\ \\n \\uXXXX; numbers; bare names; { } [ ].
  Anything else is a syntax error, and strings must be valid UTF-8.
- Structure: [Add|Replace|Modify] [class] "NAME" "PARENT" { properties },
  a property being a name and one value (number, string, [ numbers ] or
  { properties }). The reader stops at a syntax error: nothing after it, nor
  the definition it is in, loads.
- Names, compared without regard to case: "A:B" gives the body A, also
  found as B (lint: a name split at ":", an empty name, a name holding "/",
  which can never be a parent). A parent "Star" names a star, unless the
  files define a body of that name (other than as a body named after its
  own star, "X" "X"); "Star/A/B" names a body loaded before it. A body whose
  parent is empty or unknown is dropped, and so is a second body of one
  name under one parent (without Replace or Modify).
- Orbits: a body the reader adds needs one. An EllipticalOrbit without a
  Period, or a Period of 0, without a SemiMajorAxis or PericenterDistance,
  with an Eccentricity below 0 or of exactly 1 is refused, and the body
  dropped. Lint: an Eccentricity above 1 (an open orbit), a Period below 0,
  an ellipse whose size (SemiMajorAxis) is not above 0; a Radius at or
  below 0; a catalog tree with no body at all.

Imported, load(paths) returns a Result with .findings and .bodies.
"""

import os
import re
import sys
from dataclasses import dataclass, field

DISPOSITIONS = ("Add", "Replace", "Modify")
CLASSES = ("Body", "ReferencePoint", "SurfaceObject", "AltSurface", "Location")
# The classes that are bodies: they can be parents. An AltSurface or a
# Location belongs to a body but is none.
BODY_CLASSES = ("Body", "ReferencePoint", "SurfaceObject")

WHITESPACE = b" \t\r\n\v\f"
NUMBER = re.compile(rb"[+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)")
EXPONENT = re.compile(rb"[eE][+-]?[0-9]+")
NAME = re.compile(rb"[A-Za-z_][A-Za-z0-9_]*")
HEX4 = re.compile(rb"[0-9A-Fa-f]{4}")


@dataclass(frozen=True)
class Finding:
    path: str
    line: int
    text: str
    dropped: bool = True  # the reader stops or drops a body; else lint

    def __str__(self):
        return f"{self.path}:{self.line}: {self.text}"


@dataclass
class Body:
    """A loaded body: its first name, its parent's path of first names."""

    name: str
    parent: str
    under_star: bool
    path: str
    line: int


@dataclass
class FileResult:
    path: str
    findings: list = field(default_factory=list)
    syntax_error: object = None
    under_star: int = 0
    under_body: int = 0

    def summary(self):
        loaded = self.under_star + self.under_body
        return (f"{self.path}: {loaded} {'body' if loaded == 1 else 'bodies'} loaded"
                f" ({self.under_star} under a star, {self.under_body} under a body)")


@dataclass
class Result:
    files: list
    bodies: list

    @property
    def findings(self):
        return [finding for file in self.files for finding in file.findings]

    @property
    def verdict(self):
        """"clean", "lint" or "rejected", as the real reader's strict check."""
        if any(finding.dropped for finding in self.findings):
            return "rejected"
        return "lint" if self.findings else "clean"


def quote(text):
    """A name as the catalog would write it, control characters escaped."""
    out = []
    for char in text:
        if char in '"\\':
            out.append("\\" + char)
        elif ord(char) < 32 or 0xD800 <= ord(char) < 0xE000:
            out.append(f"\\u{ord(char):04x}")
        else:
            out.append(char)
    return '"' + "".join(out) + '"'


# --- Tokens -----------------------------------------------------------------


class CatalogSyntaxError(Exception):
    def __init__(self, line, text):
        super().__init__(text)
        self.line = line
        self.text = text


@dataclass
class Token:
    kind: str  # "name", "number", "string", "{", "}", "[", "]" or "end"
    value: object
    text: str
    line: int

    def describe(self):
        if self.kind == "end":
            return "the end of the file"
        if self.kind == "name":
            return f"the word {self.text}"
        if self.kind == "number":
            return f"the number {self.text}"
        if self.kind == "string":
            return f"the string {quote(self.value)}"
        return f"'{self.kind}'"


def tokens(data, report):
    """The tokens of the file's bytes; report(line, text) takes a finding
    that does not stop the reader (a string that is not valid UTF-8)."""
    pos, line, end = 0, 1, len(data)
    while True:
        while pos < end:
            byte = data[pos]
            if byte == 0x0A:
                line += 1
            elif byte == 0x23:  # "#": the comment runs to the line's end
                newline = data.find(b"\n", pos)
                pos = end if newline < 0 else newline
                continue
            elif byte not in WHITESPACE:
                break
            pos += 1
        if pos >= end:
            yield Token("end", None, "", line)
            return
        byte = data[pos]
        if byte in b"{}[]":
            yield Token(chr(byte), None, chr(byte), line)
            pos += 1
        elif byte == 0x22:
            value, pos = read_string(data, pos, line, report)
            yield Token("string", value, "", line)
        elif match := NUMBER.match(data, pos):
            pos = match.end()
            if pos < end and data[pos] in b"eE":
                exponent = EXPONENT.match(data, pos)
                if not exponent:
                    shown = data[match.start():pos + 1].decode()
                    raise CatalogSyntaxError(line, f"bad number {shown}")
                pos = exponent.end()
            text = data[match.start():pos].decode()
            yield Token("number", float(text), text, line)
        elif match := NAME.match(data, pos):
            pos = match.end()
            text = match.group().decode()
            yield Token("name", text, text, line)
        elif 0x21 <= byte < 0x7F:
            raise CatalogSyntaxError(line, f"unexpected character '{chr(byte)}'")
        else:
            raise CatalogSyntaxError(line, f"unexpected byte 0x{byte:02X}")


def read_string(data, pos, line, report):
    """The string whose opening quote is at pos, and the position after it."""
    out = bytearray()
    start = pos = pos + 1
    while True:
        byte = data[pos] if pos < len(data) else None
        if byte is None or byte == 0x0A:
            raise CatalogSyntaxError(line, "unterminated string")
        if byte == 0x22:
            break
        if byte != 0x5C:
            out.append(byte)
            pos += 1
            continue
        escape = data[pos + 1:pos + 2]
        if escape in (b'"', b"\\"):
            out += escape
            pos += 2
        elif escape == b"n":
            out += b"\n"
            pos += 2
        elif escape == b"u" and HEX4.fullmatch(data, pos + 2, pos + 6):
            out += chr(int(data[pos + 2:pos + 6], 16)).encode("utf-8", "surrogatepass")
            pos += 6
        elif escape in (b"", b"\n"):
            raise CatalogSyntaxError(line, "unterminated string")
        else:
            shown = data[pos:pos + 6 if escape == b"u" else pos + 2].decode("ascii", "backslashreplace")
            raise CatalogSyntaxError(line, f"bad escape {shown} in a string")
    try:
        data[start:pos].decode("utf-8")
    except UnicodeDecodeError as error:
        report(line, f"invalid UTF-8 in a string: byte 0x{data[start + error.start]:02X}")
    return out.decode("utf-8", "surrogateescape"), pos + 1


# --- Definitions ------------------------------------------------------------


@dataclass
class Property:
    name: str
    value: object  # float, str, a list of floats, or a list of Property
    text: str
    line: int


@dataclass
class Definition:
    disposition: str
    kind: str
    name: str
    parent: str
    line: int
    properties: list


class Parser:
    def __init__(self, stream):
        self.stream = stream

    def next(self):
        return next(self.stream)

    def error(self, token, what):
        return CatalogSyntaxError(token.line, f"{what}, found {token.describe()}")

    def definitions(self):
        while (token := self.next()).kind != "end":
            disposition, kind = "Add", "Body"
            if token.kind == "name" and token.value in DISPOSITIONS:
                disposition, token = token.value, self.next()
            if token.kind == "name" and token.value in CLASSES:
                kind, token = token.value, self.next()
            if token.kind != "string":
                raise self.error(token, "name string expected")
            name = token
            if (parent := self.next()).kind != "string":
                raise self.error(parent, "parent path string expected")
            if (brace := self.next()).kind != "{":
                raise self.error(brace, "{ expected")
            yield Definition(disposition, kind, name.value, parent.value, name.line, self.group())

    def group(self):
        properties = []
        while (token := self.next()).kind != "}":
            if token.kind != "name":
                raise self.error(token, "property name or } expected")
            value, text, line = self.value(token)
            properties.append(Property(token.value, value, text, line))
        return properties

    def value(self, name):
        token = self.next()
        if token.kind in ("number", "string"):
            return token.value, token.text, token.line
        if token.kind == "[":
            numbers = []
            while (item := self.next()).kind != "]":
                if item.kind != "number":
                    raise self.error(item, f"number or ] expected in the vector of {name.text}")
                numbers.append(item.value)
            return numbers, "", token.line
        if token.kind == "{":
            return self.group(), "", token.line
        raise self.error(token, f"value expected after {name.text}")


# --- The catalog tree -------------------------------------------------------


def folded(name):
    """A name as the reader compares it: without regard to case."""
    return name.casefold()


class Node:
    """A star or a body, and what has been loaded under it."""

    def __init__(self, path, is_star):
        self.path = path
        self.is_star = is_star
        self.children = {}  # every folded name of a body under it -> its Node
        self.defined = {}  # (class group, folded first name) -> (Body, path, line)


ORBITS = ("EllipticalOrbit", "CustomOrbit", "SampledOrbit", "SampledTrajectory",
          "FixedPosition", "SpiceOrbit", "ScriptedOrbit", "LongitudeLatitude")


def number(properties, name):
    """The last number a group gives to a property, or None."""
    found = None
    for prop in properties:
        if prop.name == name and isinstance(prop.value, float):
            found = prop
    return found


def value_findings(definition):
    """(line, text, dropped) of each value the reader refuses (the body is
    dropped) or takes amiss (lint), and whether the body has an orbit."""
    found = []
    name = quote(definition.name)

    def report(prop, why, dropped, prefix=""):
        found.append((prop.line, f"{name}: {prefix}{prop.name} {prop.text} {why}", dropped))

    has_orbit = False
    for prop in definition.properties:
        if prop.name == "Radius" and isinstance(prop.value, float) and prop.value <= 0:
            report(prop, "is not above 0", False)
        if prop.name not in ORBITS:
            continue
        has_orbit = True
        if prop.name != "EllipticalOrbit" or not isinstance(prop.value, list):
            continue
        orbit = [inner for inner in prop.value if isinstance(inner, Property)]
        where = "EllipticalOrbit "
        eccentricity = number(orbit, "Eccentricity")
        period = number(orbit, "Period")
        size = number(orbit, "SemiMajorAxis") or number(orbit, "PericenterDistance")
        refused = False
        if eccentricity and eccentricity.value < 0:
            report(eccentricity, "is below 0: the orbit is refused", True, where)
            refused = True
        elif eccentricity and eccentricity.value == 1:
            report(eccentricity, "is 1: the reader has no parabolic orbits", True, where)
            refused = True
        if period is None:
            found.append((prop.line, f"{name}: EllipticalOrbit has no Period: the orbit is refused", True))
            refused = True
        elif period.value == 0:
            report(period, "is 0: the orbit is refused", True, where)
            refused = True
        if size is None:
            found.append((prop.line, f"{name}: EllipticalOrbit has no SemiMajorAxis: the orbit is refused",
                          True))
            refused = True
        if refused:
            has_orbit = False
            continue
        open_orbit = eccentricity is not None and eccentricity.value > 1
        if open_orbit:
            report(eccentricity, "is above 1: the orbit is open (hyperbolic)", False, where)
        if period.value < 0:
            report(period, "is below 0", False, where)
        if not open_orbit and size.value <= 0:
            report(size, "is not above 0: the ellipse has no size", False, where)
    return found, has_orbit


class Catalog:
    def __init__(self):
        self.stars = {}
        self.bodies = []
        self.body_names = set()  # folded names that are bodies, not stars

    def declare(self, definitions):
        """Every name a body has in the files, but that of a body named after
        the star it circles: such a name is no star's."""
        for definition in definitions:
            if definition.kind not in BODY_CLASSES:
                continue
            for name in definition.name.split(":"):
                if "/" in definition.parent or folded(name) != folded(definition.parent):
                    self.body_names.add(folded(name))

    def resolve(self, parent):
        """The Node the parent path names, or None."""
        parts = [folded(part) for part in parent.split("/")]
        if parts[0] in self.body_names or not parts[0]:
            return None
        node = self.stars.setdefault(parts[0], Node(parent.split("/")[0], True))
        for part in parts[1:]:
            node = node.children.get(part) if node else None
        return node

    def add(self, definition, file):
        def report(text, line=definition.line, dropped=True):
            file.findings.append(Finding(file.path, line, text, dropped))

        values, has_orbit = value_findings(definition)
        for line, text, dropped in values:
            report(text, line, dropped)
        names = definition.name.split(":")
        name = names[0]
        shown = quote(name)
        if not name:
            report(f"empty name under {quote(definition.parent)}", dropped=False)
        if len(names) > 1:
            report(f"name {quote(definition.name)} holds a ':': the reader takes it for the name"
                   f" {shown} and others", dropped=False)
        if any("/" in alternative for alternative in names):
            report(f"name {quote(definition.name)} holds a '/': the reader takes it for a path,"
                   " so no body can name it as its parent", dropped=False)
        if not definition.parent:
            report(f"{shown} has an empty parent, so no parent: it is dropped")
            return
        parent = self.resolve(definition.parent)
        if parent is None:
            report(f"unknown parent {quote(definition.parent)}: {shown} is dropped")
            return
        is_body = definition.kind in BODY_CLASSES
        key = ("body" if is_body else definition.kind, folded(name))
        if key in parent.defined:
            if definition.disposition == "Add":
                _, first_path, first_line = parent.defined[key]
                report(f"duplicate definition of {shown} under {quote(parent.path)}"
                       f" (first at {first_path}:{first_line})")
            elif definition.disposition == "Replace" and is_body and not has_orbit:
                report(f"{shown} replaced without an orbit: it is dropped")
            # Replace and Modify change what is there; its place stays.
            return
        if is_body and not has_orbit:
            if not any(dropped for _, _, dropped in values):
                report(f"{shown} has no orbit: it is dropped")
            return
        if is_body and any(dropped for _, _, dropped in values):
            return
        body = Body(name, parent.path, parent.is_star, file.path, definition.line)
        parent.defined[key] = (body, file.path, definition.line)
        if not is_body:
            return
        self.bodies.append(body)
        if parent.is_star:
            file.under_star += 1
        else:
            file.under_body += 1
        node = Node(f"{parent.path}/{name}", False)
        for alternative in names:
            if alternative and "/" not in alternative:
                parent.children.setdefault(folded(alternative), node)

    def read_file(self, path, data):
        """The file's definitions up to a syntax error, and its result."""
        file = FileResult(path)

        def report(line, text):
            # A byte that is not UTF-8 the reader replaces, and goes on.
            file.findings.append(Finding(path, line, text, dropped=False))

        definitions = []
        try:
            for definition in Parser(tokens(data, report)).definitions():
                definitions.append(definition)
        except CatalogSyntaxError as error:
            file.syntax_error = Finding(path, error.line, f"syntax error: {error.text}")
        return file, definitions

    def load_file(self, file, definitions):
        for definition in definitions:
            self.add(definition, file)
        if file.syntax_error:
            file.findings.append(file.syntax_error)
        return file


def load(paths):
    """Loads the files in order as one catalog; raises OSError for a file
    that cannot be read."""
    catalog = Catalog()
    read = []
    for path in paths:
        with open(path, "rb") as stream:
            read.append(catalog.read_file(path, stream.read()))
    # Which names are stars is known only once every file is read.
    catalog.declare(definition for _, definitions in read for definition in definitions)
    files = [catalog.load_file(file, definitions) for file, definitions in read]
    dropped = any(finding.dropped for file in files for finding in file.findings)
    if files and not catalog.bodies and not dropped:
        files[-1].findings.append(Finding(files[-1].path, 0, "no body at all", False))
    return Result(files, catalog.bodies)


# --- Command line -----------------------------------------------------------

USAGE = "usage: catalog_reader.py [--quiet] [--names] FILE.ssc..."


def main(argv):
    quiet = names = False
    paths = []
    arguments = iter(argv)
    for argument in arguments:
        if argument == "--":
            paths += arguments
        elif argument == "--quiet":
            quiet = True
        elif argument == "--names":
            names = True
        elif argument in ("-h", "--help"):
            print(__doc__.strip())
            return 0
        elif argument.startswith("-") and argument != "-":
            print(f"catalog_reader.py: unknown option {argument}\n{USAGE}", file=sys.stderr)
            return 2
        else:
            paths.append(argument)
    if not paths:
        print(USAGE, file=sys.stderr)
        return 2
    for stream in (sys.stdout, sys.stderr):
        stream.reconfigure(errors="backslashreplace")
    try:
        result = load(paths)
    except OSError as error:
        print(f"catalog_reader.py: cannot read {error.filename}: {error.strerror}", file=sys.stderr)
        return 2
    status = {"clean": 0, "rejected": 1, "lint": 3}[result.verdict]
    try:
        for file in result.files:
            for finding in file.findings:
                print(finding, file=sys.stderr if names else sys.stdout)
            if not quiet and not names:
                print(file.summary())
        if names:
            for body in result.bodies:
                print(f"{body.parent}\t{body.name}")
        sys.stdout.flush()
    except BrokenPipeError:
        # The reader of the output (head, say) has what it wanted; the
        # status still tells the verdict.
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
