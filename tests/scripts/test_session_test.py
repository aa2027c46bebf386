#!/usr/bin/env python3
"""The tests judge the project, not the session that runs them.

Runs a few of the build's tests again as from a user's desktop session: a proxy that refuses
every connection in http_proxy, https_proxy, HTTPS_PROXY and ALL_PROXY with no no_proxy, and a
populated home (settings, caches, a font folder, and unfinished downloads in the program's real
staging folder, old enough for the downloads' sweep to delete them) that the session's XDG
variables point into. Through tests/ctest_session.cmake, as every ctest run and scripts/test
start them, the tests pass and the home stays byte for byte as it was. Run directly from that
session, the same tests fail (the proxy) and the home loses its downloads (the sweep): the
cases are ones the session would decide.

Usage: test_session_test.py <cmake> <ctest_session.cmake> <platform_playback_tests> <desktop_tests>
"""

import hashlib
import os
import subprocess
import sys
import tempfile
import unittest

CMAKE, SESSION_FILE, PLAYBACK_TESTS, DESKTOP_TESTS = sys.argv[1:5]

# (program, gtest filter): a playback through the stream proxy from a loopback server, over a
# network factory whose offline session sweeps the staging folder; a page that polls its server.
CASES = [
    (PLAYBACK_TESTS, "PlaybackPreparationEndToEnd.APreparedGrantPlaysThroughTheProxyWithTheUsersToken"),
    (DESKTOP_TESTS, "RequestsPageTest.RowsShowStatusProgressAndOpenTheirPages"),
]
DEAD_PROXY = "http://127.0.0.1:9"
STAGED_DOWNLOADS = 300
FORTY_DAYS = 40 * 24 * 3600


def populate(home):
    """A user's home: settings, caches, fonts and unfinished downloads."""
    files = {
        ".config/Vantrel/deployment.json": '{"VantrelProductionHost": "media.example.org:8443"}\n',
        ".config/pulse/cookie": "cookie\n",
        ".config/fontconfig/fonts.conf": f"<fontconfig><dir>{home}/.local/share/fonts</dir></fontconfig>\n",
        ".cache/desktop_tests/qmlcache/Old.qmlc": "old\n",
        ".cache/Vantrel2/artwork/poster.bin": "picture\n",
        "notes.txt": "the user's own\n",
    }
    for index in range(STAGED_DOWNLOADS):
        files[f".local/share/Vantrel/BackgroundDownloadStaging/v1.entry{index}.part"] = f"partial {index}\n"
    for relative, text in files.items():
        path = os.path.join(home, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as file:
            file.write(text)
        if "BackgroundDownloadStaging" in relative or relative.endswith(".qmlc"):
            old = os.stat(path).st_mtime - FORTY_DAYS
            os.utime(path, (old, old))
    os.makedirs(os.path.join(home, ".local/share/fonts"), exist_ok=True)
    os.symlink("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", os.path.join(home, ".local/share/fonts/Intruder.ttf"))
    os.makedirs(os.path.join(home, ".local/state"), exist_ok=True)
    os.makedirs(os.path.join(home, "run"), mode=0o700)


def listing(root):
    """Every entry below `root`: its kind, mode, size, modification time and content or target."""
    entries = {}
    for folder, folders, names in os.walk(root):
        for name in folders + names:
            path = os.path.join(folder, name)
            status = os.lstat(path)
            if os.path.islink(path):
                content = "-> " + os.readlink(path)
            elif os.path.isfile(path):
                with open(path, "rb") as file:
                    content = hashlib.sha256(file.read()).hexdigest()
            else:
                content = ""
            entries[os.path.relpath(path, root)] = (status.st_mode, status.st_size, status.st_mtime_ns, content)
    status = os.lstat(root)
    entries["."] = (status.st_mode, status.st_mtime_ns)
    return entries


def user_session(home):
    """The environment of a desktop session behind a proxy, living in `home`."""
    environment = dict(os.environ)
    environment.update({
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        "XDG_DATA_HOME": os.path.join(home, ".local/share"),
        "XDG_STATE_HOME": os.path.join(home, ".local/state"),
        "XDG_RUNTIME_DIR": os.path.join(home, "run"),
        "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(home, "run", "bus"),
        "http_proxy": DEAD_PROXY,
        "https_proxy": DEAD_PROXY,
        "HTTPS_PROXY": DEAD_PROXY,
        "ALL_PROXY": DEAD_PROXY,
    })
    for name in ("no_proxy", "NO_PROXY", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX"):
        environment.pop(name, None)
    return environment


def run(command, environment):
    return subprocess.run(command, env=environment, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                          timeout=300, check=False)


def changes(before, after):
    """The entries added, removed or changed: how many, and the first few."""
    changed = sorted(set(before) ^ set(after) | {path for path in set(before) & set(after) if before[path] != after[path]})
    return [f"{len(changed)} entries, among them {', '.join(changed[:8])}"] if changed else []


class TestSessionTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory(prefix="vantrel-test-session-")
        self.home = os.path.join(self.scratch.name, "home")
        populate(self.home)

    def tearDown(self):
        self.scratch.cleanup()

    def test_a_users_session_changes_no_verdict_and_leaves_the_home_as_it_was(self):
        environment = user_session(self.home)
        before = listing(self.home)
        session = os.path.join(self.scratch.name, "session")
        for program, name in CASES:
            with self.subTest(test=name):
                result = run([CMAKE, f"-DVANTREL_TEST_SESSION_FOLDER={session}",
                              f"-DVANTREL_TEST_COMMAND={program};--gtest_filter={name}", "-P", SESSION_FILE],
                             environment)
                self.assertEqual(result.returncode, 0, result.stdout[-6000:])
                self.assertIn("[  PASSED  ] 1 test.", result.stdout, "the session ran no test")
        self.assertEqual(changes(before, listing(self.home)), [], "the tests changed the user's home")

    def test_run_from_the_session_itself_the_same_tests_fail_and_sweep_the_home(self):
        environment = user_session(self.home)
        for program, name in CASES:
            with self.subTest(test=name):
                result = run([program, f"--gtest_filter={name}"], environment)
                self.assertNotEqual(result.returncode, 0, "the session's proxy decided nothing: choose another case")
        # Without the proxy, the playback passes and sweeps the user's unfinished downloads.
        for name in ("http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY"):
            environment.pop(name)
        program, name = CASES[0]
        result = run([program, f"--gtest_filter={name}"], environment)
        self.assertEqual(result.returncode, 0, result.stdout[-6000:])
        staging = os.path.join(self.home, ".local/share/Vantrel/BackgroundDownloadStaging")
        left = len(os.listdir(staging)) if os.path.isdir(staging) else 0
        self.assertLess(left, STAGED_DOWNLOADS, "the user's home decided nothing: choose another case")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
