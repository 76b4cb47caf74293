#!/usr/bin/env python3
"""Writes the seed corpora in tests/fuzz/corpus/ from the fixtures the tests and the demo server use:
the replies the demo server sends (with its faults), the reading-rule cases, the encoding cases, title
property values, and data files made by orvex-datafile. Run again after the fixtures change:
tests/fuzz/make_corpus.py BUILD_DIR (a plain build tree that holds tools/datafile/orvex-datafile)."""
import hashlib
import json
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
CORPUS = os.path.join(HERE, "corpus")

sys.path.insert(0, os.path.join(ROOT, "tools", "demo-server"))
import demo_server  # noqa: E402  (standard library only)


def write(target, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode()
    with open(os.path.join(folder, hashlib.sha1(data).hexdigest()[:16]), "wb") as out:
        out.write(data)


def replies():
    settings = dict(demo_server.DEFAULT_SETTINGS)
    full = {"response": "1", "min_version_allowed": demo_server.DEFAULT_MIN_VERSION, **settings}
    yield json.dumps(full)
    yield json.dumps({"response": "6", "min_version_allowed": 100})
    yield json.dumps({**full, "focus_interval": [1], "change_act_after": {"seconds": 3},
                      "min_act_length": None, "rest_timeout": "ten", "prac_cas_od": 8.5})
    yield json.dumps({**full, "dwnl_set_interval": 2147483648})
    yield json.dumps({**full, "prac_cas_od": "8.30", "prac_cas_do": "17:45"})
    yield json.dumps({**full, "response": True, "min_version_allowed": "-0"})
    yield json.dumps([full])
    yield "<html><body>Service temporarily unavailable</body></html>"
    yield json.dumps(full)[:60]
    yield ""
    # The reading-rule cases of the unit tests.
    source = open(os.path.join(ROOT, "tests", "unit", "sync", "ReadingRulesTest.cpp"), encoding="utf-8").read()
    for literal in re.findall(r'R"\((.*?)\)"', source):
        yield literal


def encodings():
    source = open(os.path.join(ROOT, "tests", "unit", "sync", "EncodingTest.cpp"), encoding="utf-8").read()
    for literal in re.findall(r'QStringLiteral\("((?:[^"\\]|\\.)*)"\)', source):
        yield literal.encode().decode("unicode_escape").encode("latin-1", "replace")
    yield "Žltý kôň 日本 🙂".encode()
    yield b"DEMO|demo|demo-key\x00newactivity\x001797156000|1797152400|1797152460|6|firefox|firefox - Inbox"
    yield bytes(range(256))


def captions():
    # As the target reads its input: the executable path up to a backslash and one more byte, the title
    # bytes, and last the property type (0 UTF-8, 1 Latin-1, 2 compound text).
    def seed(kind, path, title):
        return path + b"\\|" + title + bytes([kind])
    yield seed(0, b"/usr/bin/gedit", "report.txt  ".encode())
    yield seed(0, b"/usr/lib/thunderbird/thunderbird", "Inbox \u2014 \"Jana\" \U0001F4E8".encode())
    yield seed(0, b"/usr/bin/python3.11 (deleted)", b"shell\x00hidden")
    yield seed(0, b"C:/Program Files/App.EXE", ("\U0001F600" * 130).encode())
    yield seed(0, b"/usr/bin/x", b"\xff\xfe invalid \xc3( utf-8 \xed\xa0\x80")
    yield seed(1, b"/usr/bin/xterm", b"caf\xe9 \xa0\xff")
    yield seed(2, b"/usr/bin/emacs", b"\x1b%G\xe2\x98\x95\x1b%@ plain \x1b-A\xe9t\xe9 \x1b$)A\xb0\xa1")
    yield seed(2, b"/usr/bin/emacs", b"\x1b%/1\x80\x05abcde tail \x1b(J~")


def data_files(build):
    datafile = os.path.join(build, "tools", "datafile", "orvex-datafile")
    with tempfile.TemporaryDirectory() as home:
        # The key the fuzz target's secret store gives: 32 bytes of 0x5a, from the key file.
        os.makedirs(os.path.join(home, "orvex-desktop-app"))
        with open(os.path.join(home, "orvex-desktop-app", "sealing.key"), "wb") as key:
            key.write(b"\x5a" * 32)
        os.chmod(os.path.join(home, "orvex-desktop-app", "sealing.key"), 0o600)
        env = {k: v for k, v in os.environ.items() if k != "DBUS_SESSION_BUS_ADDRESS"}
        env["XDG_CONFIG_HOME"] = home
        path = os.path.join(home, "data.orvex")
        subprocess.run([datafile, "--out", path, "--server", "https://127.0.0.1:8443", "--company", "DEMO",
                        "--login", "demo", "--key", "demo-key"], env=env, check=True,
                       stdout=subprocess.DEVNULL)
        db = sqlite3.connect(path)
        db.execute("PRAGMA journal_mode=DELETE")
        db.execute("VACUUM")
        db.close()
        yield open(path, "rb").read()
        # With activities, sent and unsent, their credential text without a key (stored as is).
        db = sqlite3.connect(path)
        for n in range(6):
            db.execute("INSERT INTO activities (typ, start, stop, unix_start, unix_stop, sent, nazov, app_name, "
                       "rest_c) VALUES (6, '13 Dec 2026 09:00:00', '13 Dec 2026 09:01:00', ?, ?, ?, ?, "
                       "'gedit', 'DEMO|demo|')",
                       (1797152400 + n * 60, 1797152460 + n * 60, "13 Dec 2026 09:02:00" if n < 3 else "",
                        f"gedit - notes {n}"))
        db.commit()
        db.execute("VACUUM")
        db.close()
        yield open(path, "rb").read()


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    shutil.rmtree(CORPUS, ignore_errors=True)
    for body in replies():
        write("reply", body)
        write("settings", body)
    for data in encodings():
        write("encoding", data)
    for data in captions():
        write("caption", data)
    for data in data_files(sys.argv[1]):
        write("datafile", data)


if __name__ == "__main__":
    main()
