#!/usr/bin/env python3
"""The player's DOS package: its texts and the release zip.

  package.py texts MANIFEST          writes the DOS texts, figures filled in
  package.py zip MANIFEST ZIPFILE    writes the release zip

MANIFEST is the JSON file that package/CMakeLists.txt generates: the
programs, the texts and where they go, the package's version and date.
The same inputs give the same zip bytes: every entry has the package's date
as its time, the entries are sorted, and nothing of the machine (user, umask,
time zone, file times) goes in.
"""
import io
import json
import os
import re
import subprocess
import sys
import zipfile

MAX_COLUMNS = 79


def read_manifest(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def symbols(elf):
    values = {}
    listing = subprocess.run(["nm", elf], capture_output=True, text=True, check=True).stdout
    for line in listing.splitlines():
        parts = line.split()
        if len(parts) == 3:
            values[parts[2]] = int(parts[0], 16)
    return values


def mender_help(mender):
    """What `mender -h` prints: the banner block, then the usage text."""
    run = subprocess.run([mender, "-h"], capture_output=True, text=True)
    if run.returncode != 2 or "Usage: mender" not in run.stderr:
        sys.exit(f"{mender} -h printed no usage text")
    banner, usage = run.stderr.split("Usage: mender", 1)
    return banner, "Usage: mender" + usage


def figures(manifest):
    """The values of the @NAME@ fields of the texts, all taken from the build."""
    driver = symbols(manifest["whldrv_elf"])
    resident = driver["__resident_bytes"]
    paragraphs = (resident - 1) // 16 + 1
    banner, usage = mender_help(manifest["mender"])
    # The notice is the banner block without its first line, the version.
    notice = banner.split("\n", 1)[1].rstrip("\n")
    return {
        "VERSION": manifest["version"],
        "DATE": manifest["date"],
        "RESIDENT_BYTES": str(paragraphs * 16),
        "RESIDENT_PARAGRAPHS": str(paragraphs),
        "WHLDRV_LOAD_BYTES": str(driver["__memory_paragraphs"] * 16),
        "WHLDRV_COM_BYTES": str(os.path.getsize(manifest["whldrv_com"])),
        "WHLTEST_COM_BYTES": str(os.path.getsize(manifest["whltest_com"])),
        "WHLTEST_LOAD_BYTES": str(symbols(manifest["whltest_elf"])["__memory_paragraphs"] * 16),
        "MENDER_USAGE": usage.rstrip("\n"),
        "NOTICE": notice,
    }


def text_problems(text):
    """Why `text` (with LF line ends) would not read well with DOS TYPE."""
    problems = []
    for number, line in enumerate(text.split("\n")[:-1], 1):
        if len(line) > MAX_COLUMNS:
            problems.append(f"line {number} has {len(line)} columns: {line}")
        if any(ord(c) > 126 or (ord(c) < 32) for c in line):
            problems.append(f"line {number} holds a character outside printable 7-bit ASCII")
    if not text.endswith("\n"):
        problems.append("the last line has no line end")
    return problems


def fill(template, values):
    def value(match):
        name = match.group(1)
        if name not in values:
            sys.exit(f"unknown field @{name}@")
        return values[name]

    return re.sub(r"@([A-Z_]+)@", value, template)


def write_texts(manifest):
    values = figures(manifest)
    os.makedirs(manifest["text_dir"], exist_ok=True)
    for text in manifest["texts"]:
        with open(text["template"], encoding="ascii") as f:
            filled = fill(f.read(), values)
        problems = text_problems(filled)
        if problems:
            sys.exit(f"{text['template']}: " + "; ".join(problems))
        with open(os.path.join(manifest["text_dir"], text["name"]), "wb") as f:
            f.write(filled.replace("\n", "\r\n").encode("ascii"))


def source_files(source_dir):
    """The files of the source tree: what git knows of (tracked, or new and
    not ignored) in a checkout, otherwise every file outside build trees:
    CMake's, and the top's build* folders, which .gitignore leaves out too
    (the fuzz scripts keep their corpus there)."""
    def git(*arguments):
        return subprocess.run(["git", "-C", source_dir, *arguments], capture_output=True, check=True).stdout

    try:
        # Only the top of a checkout: a tree unpacked inside another one is
        # no part of that one's history.
        if os.path.samefile(git("rev-parse", "--show-toplevel").decode().strip(), source_dir):
            listing = git("ls-files", "-z", "--cached", "--others", "--exclude-standard")
            names = {name.decode() for name in listing.split(b"\0") if name}
            return sorted(name for name in names if os.path.isfile(os.path.join(source_dir, name)))
    except (OSError, subprocess.CalledProcessError):
        pass
    names = []
    for folder, subfolders, files in os.walk(source_dir):
        subfolders[:] = [d for d in subfolders if d != ".git"
                         and not (folder == source_dir and d.startswith("build"))
                         and not os.path.exists(os.path.join(folder, d, "CMakeCache.txt"))]
        names += [os.path.relpath(os.path.join(folder, f), source_dir) for f in files]
    return sorted(names)


def zip_time(date):
    year, month, day = (int(part) for part in date.split("-"))
    return (year, month, day, 0, 0, 0)


class FixedZip:
    """A zip whose bytes depend only on what is added to it."""

    def __init__(self, target, date):
        self.zip = zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED, compresslevel=9)
        self.time = zip_time(date)

    def add(self, name, data, mode=0o644, dos=False):
        info = zipfile.ZipInfo(name, self.time)
        info.compress_type = zipfile.ZIP_STORED if name.endswith("/") else zipfile.ZIP_DEFLATED
        if dos:
            info.create_system = 0  # MS-DOS: attributes only
            info.external_attr = 0x10 if name.endswith("/") else 0x20
        else:
            info.create_system = 3  # Unix: the mode says which files run
            info.external_attr = ((0o40755 if name.endswith("/") else 0o100000 | mode) << 16)
        self.zip.writestr(info, data)

    def close(self):
        self.zip.close()


def sources_zip(source_dir, date):
    buffer = io.BytesIO()
    archive = FixedZip(buffer, date)
    for name in source_files(source_dir):
        path = os.path.join(source_dir, name)
        mode = 0o755 if os.access(path, os.X_OK) else 0o644
        with open(path, "rb") as f:
            archive.add("whldrv/" + name, f.read(), mode)
    archive.close()
    return buffer.getvalue()


def write_zip(manifest, target):
    entries = {}
    for program in manifest["programs"]:
        with open(program["file"], "rb") as f:
            entries[program["zip"]] = f.read()
    for text in manifest["texts"]:
        with open(os.path.join(manifest["text_dir"], text["name"]), "rb") as f:
            entries[text["zip"]] = f.read()
    entries["SOURCE/WHLDRV/SOURCES.ZIP"] = sources_zip(manifest["source_dir"], manifest["date"])
    for name in list(entries):
        parts = name.split("/")[:-1]
        for depth in range(1, len(parts) + 1):
            entries.setdefault("/".join(parts[:depth]) + "/", b"")
    os.makedirs(os.path.dirname(os.path.abspath(target)), exist_ok=True)
    temporary = target + ".part"
    archive = FixedZip(temporary, manifest["date"])
    for name in sorted(entries):
        archive.add(name, entries[name], dos=True)
    archive.close()
    os.replace(temporary, target)


def main(argv):
    if len(argv) == 3 and argv[1] == "texts":
        write_texts(read_manifest(argv[2]))
    elif len(argv) == 4 and argv[1] == "zip":
        write_zip(read_manifest(argv[2]), argv[3])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
