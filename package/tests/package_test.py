#!/usr/bin/env python3
"""Tests of the player's DOS package and of the Linux install.

  package_test.py MANIFEST BUILD_DIR Contents|Reproducible|Install

Contents: the zip's layout, names, text rules, LSM fields, and the guides
against the programs. Reproducible: the same zip bytes twice, and the
programs and the zip built again from the unpacked SOURCES.ZIP. Install:
cmake --install into a fresh prefix.
"""
import datetime
import io
import json
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import package  # noqa: E402

MANIFEST_PATH, BUILD_DIR = sys.argv[1], sys.argv[2]
MANIFEST = package.read_manifest(MANIFEST_PATH)
SOURCE_DIR = MANIFEST["source_dir"]

DOS_NAME = re.compile(r"^[A-Z0-9_~!#$%&'()@^{}-]{1,8}(\.[A-Z0-9_~!#$%&'()@^{}-]{1,3})?$")
TEXT_SUFFIXES = (".TXT", ".LSM", ".BAT")
LSM_FIELDS = ["Title", "Version", "Entered-date", "Description", "Keywords", "Author",
              "Maintained-by", "Platforms", "Copying-policy"]


def read(path):
    with open(path, "rb") as f:
        return f.read()


def make_zip(folder, name="whldrv.zip", environment=None):
    target = os.path.join(folder, name)
    subprocess.run([sys.executable, os.path.join(os.path.dirname(HERE), "package.py"), "zip", MANIFEST_PATH,
                    target], check=True, env=environment)
    return target


def unpack(archive, folder):
    """Unpacks with the Unix modes the entries carry (zipfile itself drops them)."""
    for info in archive.infolist():
        archive.extract(info, folder)
        mode = info.external_attr >> 16
        if info.create_system == 3 and stat.S_ISREG(mode):
            os.chmod(os.path.join(folder, info.filename), stat.S_IMODE(mode))


def dos_text_problems(data):
    """Why `data` would not read well with DOS TYPE and MORE."""
    problems = []
    if not data.endswith(b"\r\n"):
        problems.append("does not end with CR LF")
    if re.search(rb"\r(?!\n)|(?<!\r)\n", data):
        problems.append("has a line end other than CR LF")
    try:
        text = data.decode("ascii")
    except UnicodeDecodeError:
        return problems + ["is not 7-bit ASCII"]
    for number, line in enumerate(text.split("\r\n")[:-1], 1):
        if len(line) > 79:
            problems.append(f"line {number} has {len(line)} columns")
        if re.search(r"[^\x20-\x7e]", line):
            problems.append(f"line {number} holds a control character")
    return problems


def failure_lines(sources, streams):
    """The literal texts that the sources write as failure lines, as regular
    expressions: a conversion stands for any word."""
    # fprintf(stream, "..."), fputs("...", stream), and a message handed to
    # another function (failWith(code, "..."), refuse("...")) or returned for
    # the caller to print.
    call = re.compile(r'(?:fprintf\s*\(\s*(\w+)\s*,|fputs\s*\(|(?<![\w.])(?!printf\b)\w+\s*\((?:\s*\w+\s*,)?|return)'
                      r'\s*"((?:[^"\\]|\\.)*)"\s*(?:,\s*(\w+))?')
    found = set()
    for source in sources:
        with open(source, encoding="utf-8") as f:
            text = f.read()
        for match in call.finditer(text):
            failure = not match.group(0).startswith(("fprintf", "fputs"))
            stream = match.group(1) or match.group(3)
            literal = match.group(2)
            if not failure and stream not in streams:
                continue
            if literal.startswith("%") or not literal.endswith("\\n"):
                continue
            found.add(literal[:-2])
    patterns = {}
    for literal in found:
        parts = re.split(r"%-?\d*l?[dxsuic]", literal.replace('\\"', '"'))
        patterns[literal] = re.compile(r"\S+".join(re.escape(part) for part in parts))
    return patterns


class Contents(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp()
        cls.zip = zipfile.ZipFile(make_zip(cls.folder))
        cls.entries = {info.filename: info for info in cls.zip.infolist()}

    @classmethod
    def tearDownClass(cls):
        cls.zip.close()
        shutil.rmtree(cls.folder)

    def files(self):
        return [name for name in self.entries if not name.endswith("/")]

    def test_layout_of_a_dos_package(self):
        for name in self.entries:
            for part in name.rstrip("/").split("/"):
                self.assertRegex(part, DOS_NAME, f"{name}: not an upper-case 8.3 name")
        self.assertEqual({name.split("/")[0] for name in self.entries}, {"APPINFO", "BIN", "DOC", "SOURCE"})
        required = ["APPINFO/WHLDRV.LSM", "DOC/WHLDRV/WHLDRV.TXT", "DOC/WHLDRV/MENDER.TXT",
                    "DOC/WHLDRV/LICENSE.TXT", "SOURCE/WHLDRV/SOURCES.ZIP"]
        for name in required:
            self.assertIn(name, self.entries)
        for name in self.files():
            folder = name.rsplit("/", 1)[0]
            self.assertIn(folder, ["APPINFO", "BIN", "DOC/WHLDRV", "SOURCE/WHLDRV"], name)
            self.assertEqual(self.entries[name].date_time, package.zip_time(MANIFEST["date"]), name)

    def test_programs_are_the_built_ones(self):
        programs = sorted(name for name in self.files() if name.startswith("BIN/"))
        self.assertEqual(programs, sorted(program["zip"] for program in MANIFEST["programs"]))
        for program in MANIFEST["programs"]:
            self.assertEqual(self.zip.read(program["zip"]), read(program["file"]), program["zip"])

    def test_texts_read_well_on_dos(self):
        texts = [name for name in self.files() if name.endswith(TEXT_SUFFIXES)]
        self.assertGreaterEqual(len(texts), 4)
        for name in texts:
            self.assertEqual(dos_text_problems(self.zip.read(name)), [], name)

    def test_text_rules_catch_what_dos_would_show_badly(self):
        cases = [
            (b"fine\r\n", []),
            (b"fine\r\nno line end", ["does not end with CR LF"]),
            (b"unix\n", ["does not end with CR LF", "has a line end other than CR LF"]),
            (b"mixed\r\nline\n\r\n", ["has a line end other than CR LF", "line 2 holds a control character"]),
            (b"x" * 79 + b"\r\n", []),
            (b"x" * 80 + b"\r\n", ["line 1 has 80 columns"]),
            (b"tab\there\r\n", ["line 1 holds a control character"]),
            ("caf\u00e9\r\n".encode("latin-1"), ["is not 7-bit ASCII"]),
        ]
        for data, problems in cases:
            self.assertEqual(dos_text_problems(data), problems, data)

    def test_lsm_has_every_field(self):
        lines = self.zip.read("APPINFO/WHLDRV.LSM").decode("ascii").split("\r\n")
        self.assertEqual(lines[0], "Begin3")
        self.assertEqual(lines[-2:], ["End", ""])
        fields = {}
        for line in lines[1:-2]:
            if not line.startswith(" "):
                key, _, value = line.partition(":")
                fields[key] = value.strip()
        for field in LSM_FIELDS:
            self.assertTrue(fields.get(field), f"LSM field {field} missing or empty")
        self.assertEqual(fields["Title"], "WHLDRV")
        self.assertEqual(fields["Version"], MANIFEST["version"])
        datetime.date.fromisoformat(fields["Entered-date"])

    def test_license_names_both_programs_and_holds_the_notice_they_print(self):
        license_text = self.zip.read("DOC/WHLDRV/LICENSE.TXT").decode("ascii").replace("\r\n", "\n")
        banner, _ = package.mender_help(MANIFEST["mender"])
        notice = banner.split("\n", 1)[1].rstrip("\n") + "\n"
        self.assertTrue(license_text.endswith("\n" + notice), "LICENSE.TXT does not end with the notice")
        self.assertIn(notice.encode("ascii"), self.zip.read("BIN/MENDER.COM"))
        heading = license_text[:-len(notice)]
        for program in ("WHLDRV", "MENDER"):
            self.assertIn(program, heading, f"LICENSE.TXT does not say that it covers {program}")

    def test_guides_explain_every_failure_line(self):
        guides = [
            ("DOC/WHLDRV/WHLDRV.TXT", ["driver/installer/*.cpp", "driver/tester/*.cpp"], {"stderr"}),
            ("DOC/WHLDRV/MENDER.TXT", ["patch/*.cpp"], {"stderr", "messageStream"}),
        ]
        import glob
        for guide, patterns, streams in guides:
            text = self.zip.read(guide).decode("ascii").replace("\r\n", "\n")
            sources = [path for pattern in patterns for path in glob.glob(os.path.join(SOURCE_DIR, pattern))]
            lines = failure_lines(sources, streams)
            self.assertTrue(lines, guide)
            for literal, pattern in sorted(lines.items()):
                self.assertTrue(pattern.search(text), f"{guide} does not explain \"{literal}\"")
        self.assertIn("Not enough memory", self.zip.read("DOC/WHLDRV/WHLDRV.TXT").decode("ascii"))

    def test_guide_holds_the_built_figures(self):
        text = self.zip.read("DOC/WHLDRV/WHLDRV.TXT").decode("ascii")
        resident = package.symbols(MANIFEST["whldrv_elf"])["__resident_bytes"]
        paragraphs = (resident - 1) // 16 + 1
        self.assertIn(f"{paragraphs * 16} bytes ({paragraphs} paragraphs", text)
        self.assertIn(f"WHLDRV.COM itself is {len(self.zip.read('BIN/WHLDRV.COM'))} bytes", text)
        self.assertNotRegex(text, r"@[A-Z_]+@")

    def test_guide_sections_and_references(self):
        text = self.zip.read("DOC/WHLDRV/WHLDRV.TXT").decode("ascii").replace("\r\n", "\n")
        headings = re.findall(r"^((\d+)\. ([A-Z][^\n]*))\n(-+)\n", text, re.M)
        self.assertEqual([int(number) for _, number, _, _ in headings], list(range(1, len(headings) + 1)))
        for line, _, _, rule in headings:
            self.assertEqual(len(rule), len(line), f"the rule under {line}")
        contents = re.search(r"\nContents\n\n((?: *\d+\. [^\n]+\n)+)", text)
        self.assertTrue(contents, "no contents")
        self.assertEqual([(int(number), title.upper()) for number, title in re.findall(r" *(\d+)\. ([^\n]+)",
                                                                                       contents.group(1))],
                         [(int(number), title) for _, number, title, _ in headings])
        # Every reference to a section, by the words around it, and the
        # sections it must name.
        title = {int(number): name for _, number, name, _ in headings}
        trying, emulators, removing = "TRYING AND TUNING THE DRIVER", "EMULATORS AND MOUSE DRIVERS", "REMOVING THE DRIVER"
        heretic, doom = "QUICK START: HERETIC", "QUICK START: DOOM, ULTIMATE DOOM AND DOOM II"
        references = [
            ("(section {} says which do)", [emulators]),
            ("its test screen (section {})", [trying]),
            ("its keys tune the settings (section {})", [trying]),
            ("command that removes this driver (section {})", [removing]),
            ("Try it before the game with WHLTEST, as in section {}", [heretic]),
            ("as the quick starts show (sections {} and {})", [heretic, doom]),
            ("with this mouse driver (section {})", [emulators]),
            ("or set autolock=false (section {})", [emulators]),
            ("the selection in the inventory (section {})", ["THE MOUSE IN THE GAME"]),
            ("Doom, Ultimate Doom and Doom II (section {})", [doom]),
            ("into the current folder (section {})", [removing]),
            ("memory block number is <a> (section {})", [removing]),
            ("end it with Esc (section {})", [trying]),
            ("Removal (section {})", [removing]),
            ("the quick start of section {}", [heretic]),
            ("the response file there (section {})", ["RESPONSE FILES"]),
        ]
        for phrase, sections in references:
            pattern = r"\s+".join(re.escape(word) for word in phrase.split()).replace(re.escape("{}"), r"(\d+)")
            found = re.search(pattern, text)
            self.assertTrue(found, phrase)
            self.assertEqual([title.get(int(number)) for number in found.groups()], sections, phrase)
        self.assertEqual(len(re.findall(r"\bsections?\s+\d+(?:\s+and\s+\d+)?", text)), len(references),
                         "a reference to a section that the list above does not name")

    def test_sources_are_the_tree(self):
        sources = zipfile.ZipFile(io.BytesIO(self.zip.read("SOURCE/WHLDRV/SOURCES.ZIP")))
        names = [name[len("whldrv/"):] for name in sources.namelist()]
        self.assertEqual(names, package.source_files(SOURCE_DIR))
        for name in ["CMakeLists.txt", "README.md", "package/package.py", "driver/whldrv.ld"]:
            self.assertIn(name, names)
        self.assertFalse([name for name in names if name.startswith(("build", ".git/"))])
        script = sources.getinfo("whldrv/driver/resident_figures.py")
        self.assertTrue((script.external_attr >> 16) & 0o100, "a script lost its execute bit")


class SourceFiles(unittest.TestCase):
    def test_a_tree_without_git_leaves_out_build_trees(self):
        # An unpacked SOURCES.ZIP, or a clone on a machine without git: the
        # files are walked, and what builds and fuzz runs left stays out.
        with tempfile.TemporaryDirectory() as tree:
            for name in ["README.md", "patch/build_notes.txt", "build/CMakeCache.txt", "build/x.o",
                         "build-fuzz/corpus/0a1b", "out/CMakeCache.txt", "out/y.o"]:
                os.makedirs(os.path.dirname(os.path.join(tree, name)), exist_ok=True)
                open(os.path.join(tree, name), "w").close()
            self.assertEqual(package.source_files(tree), ["README.md", "patch/build_notes.txt"])


class Reproducible(unittest.TestCase):
    def test_same_bytes_twice(self):
        with tempfile.TemporaryDirectory() as folder:
            first = read(make_zip(folder, "first.zip"))
            # Another time zone and umask, later: nothing of it may show.
            environment = dict(os.environ, TZ="Pacific/Kiritimati")
            old_mask = os.umask(0o077)
            try:
                second = read(make_zip(folder, "second.zip", environment))
            finally:
                os.umask(old_mask)
            self.assertEqual(first, second)

    def test_sources_build_the_same_programs_and_package(self):
        with tempfile.TemporaryDirectory() as folder:
            original = make_zip(folder)
            with zipfile.ZipFile(original) as archive:
                sources = zipfile.ZipFile(io.BytesIO(archive.read("SOURCE/WHLDRV/SOURCES.ZIP")))
                unpack(sources, os.path.join(folder, "unpacked"))
                programs = {program["zip"]: archive.read(program["zip"]) for program in MANIFEST["programs"]}
            tree = os.path.join(folder, "unpacked", "whldrv")
            build = os.path.join(folder, "build")
            cmake = os.environ.get("CMAKE", "cmake")
            subprocess.run([cmake, "-S", tree, "-B", build], check=True, stdout=subprocess.DEVNULL)
            subprocess.run([cmake, "--build", build, "-j8", "--target", "release"], check=True,
                           stdout=subprocess.DEVNULL)
            rebuilt = os.path.join(build, "release", "whldrv.zip")
            with zipfile.ZipFile(rebuilt) as archive:
                for name, data in programs.items():
                    self.assertEqual(archive.read(name), data, f"{name} built from SOURCES.ZIP differs")
            self.assertEqual(read(rebuilt), read(original), "the package built from SOURCES.ZIP differs")


class Install(unittest.TestCase):
    def test_install_into_a_fresh_prefix(self):
        with tempfile.TemporaryDirectory() as prefix:
            subprocess.run([os.environ.get("CMAKE", "cmake"), "--install", BUILD_DIR, "--prefix", prefix],
                           check=True, stdout=subprocess.DEVNULL)
            for program in MANIFEST["host_programs"]:
                installed = os.path.join(prefix, "bin", os.path.basename(program["file"]))
                self.assertEqual(read(installed), read(program["file"]))
                self.assertTrue(os.access(installed, os.X_OK))
                page = os.path.join(prefix, "share", "man", "man1", program["page"])
                run = subprocess.run(["man", "--warnings", "-l", "-P", "cat", page], capture_output=True,
                                     text=True, env=dict(os.environ, MANWIDTH="80"))
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(run.stderr, "", f"{page}: man warns")
                self.assertIn("SYNOPSIS", run.stdout)
            shared = os.path.join(prefix, "share", "whldrv")
            for program in MANIFEST["programs"]:
                name = program["zip"].split("/")[-1]
                self.assertEqual(read(os.path.join(shared, name)), read(program["file"]), name)
            for text in MANIFEST["texts"]:
                if text["zip"].startswith("DOC/"):
                    name = text["name"]
                    self.assertEqual(read(os.path.join(shared, name)),
                                     read(os.path.join(MANIFEST["text_dir"], name)), name)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:])
