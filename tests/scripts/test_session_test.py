#!/usr/bin/env python3
"""The tests judge the project, not the session that runs them.

Runs a few of the build's tests again as from a user's desktop session: a proxy that refuses
every connection in http_proxy, https_proxy, HTTPS_PROXY and ALL_PROXY with no no_proxy; a
populated home (settings, caches, a font folder, and unfinished downloads in the program's real
staging folder, old enough for the downloads' sweep to delete them) that the session's XDG
variables point into; a yt-dlp of the user's first on PATH that fails; a temporary folder of the
session's own; and a sound server and a system bus (sockets that count their connections)
named by PULSE_SERVER and DBUS_SYSTEM_BUS_ADDRESS. Through tests/ctest_session.cmake, as every
ctest run and scripts/test start them, the tests pass, the home stays byte for byte as it was,
the user's yt-dlp never runs, the session's temporary folder stays empty and neither socket is
reached. Run directly from that session, the same tests fail (the proxy), the home loses its
downloads (the sweep) and the sound server and the system bus are asked: the cases are ones the
session would decide.

Usage: test_session_test.py <cmake> <ctest_session.cmake> <platform_playback_tests> <desktop_tests>
                            <platform_tests> <shell_model_tests>
"""

import hashlib
import os
import socket
import subprocess
import sys
import tempfile
import threading
import unittest

CMAKE, SESSION_FILE, PLAYBACK_TESTS, DESKTOP_TESTS, PLATFORM_TESTS, SHELL_MODEL_TESTS = sys.argv[1:7]

# (program, gtest filter): a playback through the stream proxy from a loopback server, over a
# network factory whose offline session sweeps the staging folder; a page that polls its server.
CASES = [
    (PLAYBACK_TESTS, "PlaybackPreparationEndToEnd.APreparedGrantPlaysThroughTheProxyWithTheUsersToken"),
    (DESKTOP_TESTS, "RequestsPageTest.RowsShowStatusProgressAndOpenTheirPages"),
]
# A library card whose movie plays on the default sound output; the standard coordinator, whose
# sleep observer and system metrics open the system bus.
SOUND_CASE = (DESKTOP_TESTS, "PersonPagesEndToEnd.FortyFiveCreditsPageTwentyTwentyAndFiveAndTheLibrarysCardPlaysItsMovie")
SYSTEM_BUS_CASE = (SHELL_MODEL_TESTS, "MacApplicationCollaboratorsTest.TheStandardCoordinatorPlaysThroughItsCompositionsServices")
# The installed yt-dlp, and the extractor's stand-in, whose runs are recorded in the temporary folder.
SESSION_ONLY_CASES = [
    SOUND_CASE,
    SYSTEM_BUS_CASE,
    (PLATFORM_TESTS, "YtDlpStreamExtractor.TheInstalledProgramsDescriptionMapsToStreamsWorstFirst"),
    (PLAYBACK_TESTS, "TrailerEndToEnd.AVideoSiteTrailerPlaysToItsEndAndChangesQualityWithoutExtractingAgain"),
]
DEAD_PROXY = "http://127.0.0.1:9"
STAGED_DOWNLOADS = 300
FORTY_DAYS = 40 * 24 * 3600


def populate(home):
    """A user's home: settings, caches, fonts and unfinished downloads."""
    files = {
        ".config/Vantrel/deployment.json": '{"VantrelProductionHost": "media.example.org:8443"}\n',
        ".config/pulse/cookie": "cookie\n",
        # The font folder's cache goes into the home: fontconfig writes to the first cache folder
        # it may, and a root run would otherwise leave it in the system's /var/cache/fontconfig.
        ".config/fontconfig/fonts.conf": f"<fontconfig><dir>{home}/.local/share/fonts</dir>"
                                         f"<cachedir>{home}/.cache/fontconfig</cachedir></fontconfig>\n",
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
    # A current yt-dlp of the user's, as the README suggests, that fails and says it ran.
    program = os.path.join(home, ".local/bin/yt-dlp")
    os.makedirs(os.path.dirname(program))
    with open(program, "w", encoding="utf-8") as file:
        file.write(f"#!/bin/sh\necho ran >> '{home}/../yt-dlp-ran.txt'\nexit 2\n")
    os.chmod(program, 0o755)


class CountingSocket:
    """A socket that accepts connections, counts them and closes them at once."""

    def __init__(self, path):
        self.path = path
        self.count = 0
        self.listener = socket.socket(socket.AF_UNIX)
        self.listener.bind(path)
        self.listener.listen(64)
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        while True:
            try:
                connection, _ = self.listener.accept()
            except OSError:
                return
            self.count += 1
            connection.close()

    def close(self):
        self.listener.shutdown(socket.SHUT_RDWR)
        self.listener.close()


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


def user_session(home, temporary, sound, bus):
    """The environment of a desktop session behind a proxy, living in `home`."""
    environment = dict(os.environ)
    environment.update({
        "PATH": os.path.join(home, ".local/bin") + ":" + os.environ.get("PATH", "/usr/bin:/bin"),
        "TMPDIR": temporary,
        "PULSE_SERVER": "unix:" + sound.path,
        "DBUS_SYSTEM_BUS_ADDRESS": "unix:path=" + bus.path,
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
        self.temporary = os.path.join(self.scratch.name, "tmp")
        os.makedirs(self.temporary)
        # The sockets in a short folder of their own: a socket's path has room for 107 bytes, and
        # the scratch folder lies in the build folder's session, as deep as the clone.
        self.sockets = tempfile.TemporaryDirectory(prefix="vantrel-sockets-", dir="/tmp")
        self.sound = CountingSocket(os.path.join(self.sockets.name, "pulse"))
        self.bus = CountingSocket(os.path.join(self.sockets.name, "system_bus"))
        self.ran = os.path.join(self.scratch.name, "yt-dlp-ran.txt")

    def tearDown(self):
        self.sound.close()
        self.bus.close()
        self.sockets.cleanup()
        self.scratch.cleanup()

    def test_a_users_session_changes_no_verdict_and_leaves_the_home_as_it_was(self):
        environment = user_session(self.home, self.temporary, self.sound, self.bus)
        before = listing(self.home)
        session = os.path.join(self.scratch.name, "session")
        for program, name in CASES + SESSION_ONLY_CASES:
            with self.subTest(test=name):
                result = run([CMAKE, f"-DVANTREL_TEST_SESSION_FOLDER={session}",
                              f"-DVANTREL_TEST_COMMAND={program};--gtest_filter={name}", "-P", SESSION_FILE],
                             environment)
                self.assertEqual(result.returncode, 0, result.stdout[-6000:])
                self.assertIn("[  PASSED  ] 1 test.", result.stdout, "the session ran no test")
        self.assertEqual(changes(before, listing(self.home)), [], "the tests changed the user's home")
        self.assertFalse(os.path.exists(self.ran), "the user's own yt-dlp ran")
        self.assertEqual(os.listdir(self.temporary), [], "the tests left files in the session's temporary folder")
        self.assertEqual((self.sound.count, self.bus.count), (0, 0), "the user's sound server or system bus was reached")

    def test_run_from_the_session_itself_the_same_tests_fail_and_sweep_the_home(self):
        environment = user_session(self.home, self.temporary, self.sound, self.bus)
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
        # Without the proxy too, the player opens the session's sound server and the standard
        # coordinator asks its system bus.
        for (program, name), server in ((SOUND_CASE, self.sound), (SYSTEM_BUS_CASE, self.bus)):
            with self.subTest(test=name):
                result = run([program, f"--gtest_filter={name}"], environment)
                self.assertGreater(server.count, 0, "the session's sound server or system bus decided nothing: "
                                   "choose another case\n" + result.stdout[-3000:])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
