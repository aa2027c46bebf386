#!/usr/bin/env python3
"""`cmake --install` of a build folder into a staging prefix: the installed tree, the launcher
and metainfo as the desktop's own validators see them, the installed program started by the
launcher's command with a vantrel2: link, the scheme's handler as xdg-mime finds it once the
desktop database of the prefix is updated, and the README's removal (by the list the install
keeps), which leaves a prefix that was empty empty and keeps what other programs put in the
folders it shares. And the Debian package's settings in the build folder's CPack configuration,
its triggers by the table below, never by what this machine has installed (making the package
itself takes a minute of stripping and compressing: `cpack --config <build>/CPackConfig.cmake`,
not a test).

Usage: install_test.py <cmake> <build folder> <application id>
"""

import os
import re
import shlex
import shutil
import socket
import stat
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

CMAKE, BUILD, APPLICATION_ID = sys.argv[1:4] if len(sys.argv) >= 4 else (None, None, None)
ICON_SIZES = (16, 32, 48, 64, 128, 256)
SOURCE = Path(__file__).resolve().parents[2]
QML_FOLDER = Path("/usr/lib/x86_64-linux-gnu/qt6/qml")
DPKG_INFO = Path("/var/lib/dpkg/info")
LINK = "vantrel2://tmdb/movie/550"

# The dpkg file triggers the package's files need, by the folder each one watches: the package
# that owns it must come with the package, in the control field named here. The program
# (/usr/bin) and the metainfo (/usr/share/metainfo, which the AppStream pool reads itself) need
# none. Other packages with an interest in the same folders (mailcap, gnome-menus, menu...) are
# their own business: an install runs their triggers when they are there and loses nothing when
# they are not.
PACKAGE_TRIGGERS = (
    # update-desktop-database writes /usr/share/applications/mimeinfo.cache, which makes the
    # launcher the handler of vantrel2: links. A recommendation: only links from other programs
    # need it.
    ("desktop-file-utils", "/usr/share/applications", "Recommends"),
    # The theme's trigger refreshes its icon cache (gtk-update-icon-cache, where it is
    # installed), so the desktop finds the installed icons; the theme itself is what they are
    # installed into.
    ("hicolor-icon-theme", "/usr/share/icons/hicolor", "Depends"),
)


def tool(name, package):
    path = shutil.which(name)
    if path is None:
        raise AssertionError(f"{name} is not installed (package {package}; scripts/bootstrap installs it)")
    return path


def install(build, prefix, destdir=None, strip=False):
    environment = {name: value for name, value in os.environ.items() if name != "DESTDIR"}
    if destdir is not None:
        environment["DESTDIR"] = str(destdir)
    result = subprocess.run([CMAKE, "--install", build, "--prefix", str(prefix)] + (["--strip"] if strip else []),
                            capture_output=True, text=True, env=environment)
    if result.returncode != 0:
        raise AssertionError(f"cmake --install failed:\n{result.stdout}{result.stderr}")


def files_under(folder):
    return {path.relative_to(folder).as_posix() for path in folder.rglob("*") if not path.is_dir()}


def manifest(prefix):
    """The list a plain install keeps of what it put under `prefix`."""
    return prefix / "share" / APPLICATION_ID / "install_manifest.txt"


def package_list(field):
    """The package names of a control field's value (alternatives included, versions dropped)."""
    return {alternative.split()[0] for entry in field.split(",") for alternative in entry.split("|")
            if alternative.strip()}


def file_interests(dpkg_info):
    """(package, folder) for every file trigger interest in the *.triggers files of a dpkg info
    folder; named triggers (no leading /) are left out."""
    interests = []
    for triggers in sorted(Path(dpkg_info).glob("*.triggers")):
        package = triggers.name.removesuffix(".triggers").split(":")[0]
        for line in triggers.read_text().splitlines():
            words = line.split()
            if len(words) == 2 and words[0] in ("interest", "interest-await", "interest-noawait") \
                    and words[1].startswith("/"):
                interests.append((package, words[1].rstrip("/")))
    return interests


def path_owners(output):
    """The packages `dpkg-query -S <path>` names as holding the path (without their
    architecture), passing over the lines that tell of a diversion."""
    owners = set()
    for line in output.splitlines():
        if line.startswith(("diversion by ", "local diversion ")) or ": " not in line:
            continue
        owners |= {owner.strip().split(":")[0] for owner in line.split(": ", 1)[0].split(",")}
    return owners


def trigger_findings(packaged, fields, dpkg_info):
    """The package's triggers against PACKAGE_TRIGGERS: `packaged` the absolute paths the package
    installs, `fields` its control fields by name ("Depends", "Recommends"), `dpkg_info` a dpkg
    info folder. Returns (faults, notes): a fault for each trigger the package does not bring in
    its field, or that watches no folder the package installs into; a note for each interest in
    `dpkg_info` in an install folder that the table does not name, and for each table entry
    whose package is there without that interest. Notes are for a reader, never a verdict."""
    def watched(folder):
        return any(path.startswith(folder + "/") for path in packaged)

    faults, notes = [], []
    for package, folder, field in PACKAGE_TRIGGERS:
        if not watched(folder):
            faults.append(f"{package}'s trigger on {folder} watches none of the installed files")
        if package not in package_list(fields[field]):
            faults.append(f"{package} (the trigger on {folder}) is not in the package's {field}")
    interests = file_interests(dpkg_info)
    named = {(package, folder) for package, folder, _ in PACKAGE_TRIGGERS}
    for package, folder in interests:
        if watched(folder) and (package, folder) not in named:
            notes.append(f"{package} watches {folder}, where the package installs; the package does not need it")
    owners = {package for package, _ in interests}
    for package, folder, _ in PACKAGE_TRIGGERS:
        if package in owners and (package, folder) not in interests:
            notes.append(f"{package} here has no interest in {folder}")
    return faults, notes


def readme_commands(introduction):
    """The commands of the README's indented block that follows the line ending with
    `introduction`, as one shell script."""
    lines = (SOURCE / "README.md").read_text().splitlines()
    start = next((index for index, line in enumerate(lines) if line.rstrip().endswith(introduction)), None)
    if start is None:
        raise AssertionError(f"README.md has no line ending with {introduction!r}")
    block = []
    for line in lines[start + 1:]:
        if line.startswith("    "):
            block.append(line[4:])
        elif block:
            break
        elif line.strip():
            raise AssertionError(f"README.md: no commands after {introduction!r}")
    return "\n".join(block) + "\n"


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="vantrel-install-")
        cls.root = Path(cls.scratch.name)
        # A prefix with a space: the launcher's Exec line must quote the program's path.
        cls.prefix = cls.root / "staging prefix"
        install(BUILD, cls.prefix)
        cls.installed = files_under(cls.prefix)
        cls.launcher = cls.prefix / "share" / "applications" / f"{APPLICATION_ID}.desktop"
        cls.metainfo = cls.prefix / "share" / "metainfo" / f"{APPLICATION_ID}.metainfo.xml"

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def test_tree_holds_the_program_launcher_icons_metainfo_and_its_own_list_and_nothing_else(self):
        expected = {
            "bin/vantrel",
            f"share/applications/{APPLICATION_ID}.desktop",
            f"share/metainfo/{APPLICATION_ID}.metainfo.xml",
            f"share/icons/hicolor/scalable/apps/{APPLICATION_ID}.svg",
            f"share/{APPLICATION_ID}/install_manifest.txt",
        } | {f"share/icons/hicolor/{size}x{size}/apps/{APPLICATION_ID}.png" for size in ICON_SIZES}
        self.assertEqual(self.installed, expected)
        self.assertEqual(sorted(manifest(self.prefix).read_text().splitlines()),
                         sorted((self.prefix / path).as_posix() for path in expected),
                         "the list names every installed file once, by its absolute path")

        program = self.prefix / "bin" / "vantrel"
        self.assertTrue(program.stat().st_mode & stat.S_IXUSR)
        with open(program, "rb") as file:
            self.assertEqual(file.read(4), b"\x7fELF")
        for data in expected - {"bin/vantrel"}:
            self.assertFalse((self.prefix / data).stat().st_mode & 0o111, data)
        with open(self.prefix / f"share/icons/hicolor/48x48/apps/{APPLICATION_ID}.png", "rb") as file:
            self.assertEqual(file.read(8), b"\x89PNG\r\n\x1a\n")

    def isolated_environment(self):
        """This process's environment with only the staging prefix's data: no desktop, display,
        session bus or user choice of this machine."""
        environment = {name: value for name, value in os.environ.items()
                       if not name.startswith(("XDG_", "KDE_", "GNOME_", "VANTREL_"))
                       and name not in ("DE", "DESKTOP_SESSION", "DISPLAY", "WAYLAND_DISPLAY",
                                        "DBUS_SESSION_BUS_ADDRESS", "XCTestConfigurationFilePath")}
        environment.update({
            "HOME": str(self.root / "home"),
            "XDG_CONFIG_HOME": str(self.root / "config"),
            "XDG_CONFIG_DIRS": str(self.root / "config-dirs"),
        })
        return environment

    def test_launcher_validates_and_its_command_hands_the_link_to_the_running_program(self):
        result = subprocess.run([tool("desktop-file-validate", "desktop-file-utils"), str(self.launcher)],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertNotIn("error:", result.stdout + result.stderr)
        self.assertNotIn("warning:", result.stdout + result.stderr)

        entries = dict(line.split("=", 1) for line in self.launcher.read_text().splitlines() if "=" in line)
        program = (self.prefix / "bin" / "vantrel").as_posix()
        self.assertEqual(entries["Exec"], f'"{program}" %u')
        self.assertEqual(entries["Icon"], APPLICATION_ID)
        self.assertEqual(entries["MimeType"], "x-scheme-handler/vantrel2;")

        # The launcher's command as a desktop runs it for a clicked link, while the user's
        # application runs: this test holds the running one's side of the link channel (the
        # socket in the runtime folder), and the installed program must start, find it, write
        # the link and end with 0. No display: Qt's offscreen platform.
        # In the machine's /tmp: a socket's path holds at most 107 bytes, and the scratch folder
        # lies in the build folder's session, as deep as the clone.
        runtime_folder = tempfile.TemporaryDirectory(prefix="vantrel-runtime-", dir="/tmp")
        self.addCleanup(runtime_folder.cleanup)
        runtime = Path(runtime_folder.name)
        (runtime / "vantrel").mkdir(mode=0o700, parents=True)
        runtime.chmod(0o700)
        command = [LINK if argument == "%u" else argument for argument in shlex.split(entries["Exec"])]
        environment = self.isolated_environment()
        environment.update({"XDG_RUNTIME_DIR": str(runtime), "QT_QPA_PLATFORM": "offscreen"})
        # In the sanitizer build, without the leak check at the program's end: the program keeps
        # its process-wide objects (the main executor among them) to the end by design.
        environment["ASAN_OPTIONS"] = (environment.get("ASAN_OPTIONS", "") + " detect_leaks=0").strip()
        output = self.root / "program-output.txt"
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as listener, open(output, "wb") as log:
            listener.bind(str(runtime / "vantrel" / "links"))
            listener.listen(1)
            listener.settimeout(0.1)
            started = subprocess.Popen(command, env=environment, stdout=log, stderr=subprocess.STDOUT)
            try:
                # Until the program connects or ends (bounded, for a program that hangs).
                connection = None
                deadline = time.monotonic() + 90
                while connection is None and started.poll() is None and time.monotonic() < deadline:
                    try:
                        connection, _ = listener.accept()
                    except socket.timeout:
                        pass
                received = b""
                if connection is not None:
                    with connection:
                        connection.settimeout(30)
                        while chunk := connection.recv(4096):
                            received += chunk
                started.wait(timeout=60)
            finally:
                if started.poll() is None:
                    started.kill()
                    started.wait()
        said = output.read_text(errors="replace")
        self.assertEqual(received.decode(errors="replace"), LINK, said)
        self.assertEqual(started.returncode, 0, said)

    def test_metainfo_validates(self):
        result = subprocess.run([tool("appstreamcli", "appstream"), "validate", "--no-net", str(self.metainfo)],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn(f"<launchable type=\"desktop-id\">{APPLICATION_ID}.desktop</launchable>",
                      self.metainfo.read_text())

    def test_the_launcher_is_the_default_handler_of_the_scheme(self):
        # xdg-mime splits its data folders at spaces: it is given the prefix's share folder by a
        # link whose path has none.
        share = self.root / "share"
        share.symlink_to(self.prefix / "share")
        environment = self.isolated_environment()
        environment.update({"XDG_DATA_HOME": str(share), "XDG_DATA_DIRS": str(share)})
        # The desktop database update a user runs after the install.
        subprocess.run([tool("update-desktop-database", "desktop-file-utils"), str(share / "applications")],
                       check=True, env=environment)
        result = subprocess.run([tool("xdg-mime", "xdg-utils"), "query", "default", "x-scheme-handler/vantrel2"],
                                capture_output=True, text=True, env=environment)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.strip(), f"{APPLICATION_ID}.desktop")

    def install_and_remove_as_the_readme_says(self, home):
        """Installs this build into `home`/.local, stripped, and runs the desktop database update
        as the README's install does, then a staged install as a package build makes (which
        writes the build folder's install_manifest.txt again), then the README's removal, in bash
        with that home. Returns the removal's output."""
        prefix = home / ".local"
        install(BUILD, prefix, strip=True)
        environment = self.isolated_environment()
        environment["HOME"] = str(home)
        subprocess.run([tool("update-desktop-database", "desktop-file-utils"), str(prefix / "share" / "applications")],
                       check=True, env=environment)
        staged = home.parent / f"{home.name}-staged"
        install(BUILD, "/usr", destdir=staged)
        listed = f"share/{APPLICATION_ID}/install_manifest.txt"
        self.assertEqual(files_under(staged / "usr"), self.installed - {listed}, "a staged install keeps no list")
        result = subprocess.run([tool("bash", "bash"), "-e", "-c", readme_commands("To remove it (in bash):")],
                                capture_output=True, text=True, env=environment)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        return result.stdout + result.stderr

    def test_the_readme_removal_leaves_an_empty_prefix_empty_after_a_staged_install_of_the_same_build(self):
        home = self.root / "empty home"
        (home / ".local").mkdir(parents=True)
        said = self.install_and_remove_as_the_readme_says(home)
        left = sorted(path.relative_to(home).as_posix() for path in (home / ".local").rglob("*"))
        self.assertEqual(left, [], said)
        self.assertLessEqual(self.installed, files_under(self.prefix), "the other prefix keeps its install")

    def test_the_readme_removal_keeps_what_other_programs_put_in_the_shared_folders(self):
        # Another program's launcher (the handler of a scheme of its own), icon and program, in
        # the folders the install shares with it.
        home = self.root / "shared home"
        share = home / ".local" / "share"
        others = {
            ".local/bin/other": "#!/bin/sh\n",
            ".local/share/applications/other.desktop":
                "[Desktop Entry]\nType=Application\nName=Other\nExec=other %u\nMimeType=x-scheme-handler/other;\n",
            ".local/share/icons/hicolor/48x48/apps/other.png": "",
        }
        for path, text in others.items():
            (home / path).parent.mkdir(parents=True, exist_ok=True)
            (home / path).write_text(text)
        self.install_and_remove_as_the_readme_says(home)
        cache = ".local/share/applications/mimeinfo.cache"
        self.assertEqual(files_under(home), set(others) | {cache})
        folders = {path.relative_to(home).as_posix() for path in home.rglob("*") if path.is_dir()}
        self.assertEqual(folders, {".local", ".local/bin", ".local/share", ".local/share/applications", ".local/share/icons",
                                   ".local/share/icons/hicolor", ".local/share/icons/hicolor/48x48",
                                   ".local/share/icons/hicolor/48x48/apps"})
        handlers = (home / cache).read_text()
        self.assertIn("x-scheme-handler/other=other.desktop;", handlers)
        self.assertNotIn(APPLICATION_ID, handlers)
        self.assertNotIn("vantrel2", handlers)

    def package_settings(self):
        """The Debian package's settings in the build folder's CPack configuration."""
        script = self.root / "print-package.cmake"
        names = ("CPACK_GENERATOR", "CPACK_PACKAGE_NAME", "CPACK_PACKAGING_INSTALL_PREFIX", "CPACK_STRIP_FILES",
                 "CPACK_DEBIAN_PACKAGE_SHLIBDEPS", "CPACK_DEBIAN_PACKAGE_DEPENDS", "CPACK_DEBIAN_PACKAGE_RECOMMENDS",
                 "CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA", "CPACK_DEBIAN_PACKAGE_MAINTAINER", "CPACK_PACKAGE_CONTACT")
        script.write_text(f"include([[{Path(BUILD) / 'CPackConfig.cmake'}]])\n" +
                          "".join(f'message("{name}=${{{name}}}")\n' for name in names))
        result = subprocess.run([CMAKE, "-P", str(script)], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        return dict(line.split("=", 1) for line in result.stderr.splitlines() if "=" in line)

    def package_fields(self):
        settings = self.package_settings()
        return {"Depends": settings["CPACK_DEBIAN_PACKAGE_DEPENDS"], "Recommends": settings["CPACK_DEBIAN_PACKAGE_RECOMMENDS"]}

    def packaged(self):
        """The paths the package installs: the tree without the list a plain install keeps."""
        listed = f"share/{APPLICATION_ID}/install_manifest.txt"
        return [f"/usr/{path}" for path in sorted(self.installed - {listed})]

    def test_package_computes_library_dependencies_and_brings_every_imported_qml_module_and_trigger(self):
        settings = self.package_settings()
        self.assertEqual(settings["CPACK_GENERATOR"], "DEB")
        self.assertEqual(settings["CPACK_PACKAGE_NAME"], "vantrel")
        self.assertEqual(settings["CPACK_PACKAGING_INSTALL_PREFIX"], "/usr")
        self.assertEqual(settings["CPACK_STRIP_FILES"], "ON")
        self.assertEqual(settings["CPACK_DEBIAN_PACKAGE_SHLIBDEPS"], "ON")
        # The triggers of other packages update the desktop's caches: the package runs nothing itself.
        self.assertEqual(settings["CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA"], "", "no maintainer scripts")
        self.assertTrue(settings["CPACK_DEBIAN_PACKAGE_MAINTAINER"] or settings["CPACK_PACKAGE_CONTACT"])

        depends = package_list(settings["CPACK_DEBIAN_PACKAGE_DEPENDS"])
        # libcurl verifies every https server against the system's certificate authorities,
        # which libcurl4 only recommends: without them no server's certificate verifies.
        self.assertIn("ca-certificates", depends)
        self.assertNotIn("ca-certificates", package_list(settings["CPACK_DEBIAN_PACKAGE_RECOMMENDS"]))

        # The triggers by the package's own table; what else this machine has installed with an
        # interest in the same folders is told to a reader and judged by nobody.
        faults, notes = trigger_findings(self.packaged(), self.package_fields(), DPKG_INFO)
        self.assertEqual(faults, [])
        for note in notes:
            print(f"note: {note} ({DPKG_INFO})", file=sys.stderr)

        # The QML modules are loaded at run time, so dpkg-shlibdeps cannot see them: the package
        # of every module the views import must be listed by hand.
        imports = {match.group(1) for qml in (SOURCE / "src" / "desktop" / "qml").glob("*.qml")
                   for match in re.finditer(r"^import\s+([A-Za-z][A-Za-z0-9.]*)", qml.read_text(), re.MULTILINE)}
        imports.discard("Vantrel.Desktop")
        self.assertIn("QtQuick.Controls", imports)
        for module in sorted(imports):
            qmldir = QML_FOLDER.joinpath(*module.split(".")) / "qmldir"
            owner = subprocess.run([tool("dpkg-query", "dpkg"), "-S", str(qmldir)], capture_output=True, text=True)
            self.assertEqual(owner.returncode, 0, f"no package holds {qmldir}: {owner.stderr}")
            owners = path_owners(owner.stdout)
            self.assertTrue(owners & depends, f"{module} ({', '.join(sorted(owners))}) is imported but not a dependency of the package")

    def test_the_trigger_rule_judges_the_package_by_its_table_on_a_machine_with_other_interests(self):
        # A dpkg info folder as a Debian 12 desktop has it: the two triggers of the table, as
        # desktop-file-utils and hicolor-icon-theme ship them, mailcap's (whose update-mime
        # reads the launchers too) and another package's interest in the launchers' folder.
        info = self.root / "dpkg-info"
        info.mkdir()
        (info / "desktop-file-utils.triggers").write_text("interest-noawait /usr/share/applications\n")
        (info / "hicolor-icon-theme.triggers").write_text("interest-noawait /usr/share/icons/hicolor\n")
        (info / "mailcap.triggers").write_text("interest-noawait /usr/lib/mime/packages\n"
                                               "interest-noawait /usr/share/applications\n")
        (info / "launcher-indexer:amd64.triggers").write_text("# Triggers added by hand\ninterest /usr/share/applications/\n"
                                                              "activate-noawait ldconfig\n")
        fields = self.package_fields()

        def without(field, package):
            entries = [entry for entry in fields[field].split(",") if entry.split()[0] != package]
            return dict(fields, **{field: ",".join(entries)})

        cases = (
            ("as configured", fields, []),
            ("desktop-file-utils not recommended", without("Recommends", "desktop-file-utils"),
             ["desktop-file-utils (the trigger on /usr/share/applications) is not in the package's Recommends"]),
            ("hicolor-icon-theme not a dependency", without("Depends", "hicolor-icon-theme"),
             ["hicolor-icon-theme (the trigger on /usr/share/icons/hicolor) is not in the package's Depends"]),
        )
        for name, given, expected in cases:
            with self.subTest(name):
                faults, notes = trigger_findings(self.packaged(), given, info)
                self.assertEqual(faults, expected)
                self.assertEqual(notes, [
                    "launcher-indexer watches /usr/share/applications, where the package installs; the package does not need it",
                    "mailcap watches /usr/share/applications, where the package installs; the package does not need it",
                ])
        # A table entry whose folder the package no longer installs into is a fault too.
        faults, _ = trigger_findings([path for path in self.packaged() if "/icons/" not in path], fields, info)
        self.assertEqual(faults, ["hicolor-icon-theme's trigger on /usr/share/icons/hicolor watches none of the installed files"])

    def test_the_owners_of_a_path_are_read_from_every_form_dpkg_query_prints(self):
        qmldir = "/usr/lib/x86_64-linux-gnu/qt6/qml/QtQuick/Controls/qmldir"
        cases = (
            (f"qml6-module-qtquick-controls:amd64: {qmldir}\n", {"qml6-module-qtquick-controls"}),
            # A path two packages ship, and a path another package diverts (dpkg-divert).
            (f"qml6-module-qtquick-controls:amd64, other-controls: {qmldir}\n",
             {"qml6-module-qtquick-controls", "other-controls"}),
            (f"diversion by other-controls from: {qmldir}\ndiversion by other-controls to: {qmldir}.distrib\n"
             f"other-controls, qml6-module-qtquick-controls:amd64: {qmldir}\n",
             {"other-controls", "qml6-module-qtquick-controls"}),
            (f"local diversion from: {qmldir}\nlocal diversion to: {qmldir}.distrib\n"
             f"qml6-module-qtquick-controls:amd64: {qmldir}\n", {"qml6-module-qtquick-controls"}),
        )
        for output, owners in cases:
            with self.subTest(output):
                self.assertEqual(path_owners(output), owners)

if __name__ == "__main__":
    if None in (CMAKE, BUILD, APPLICATION_ID):
        sys.exit(__doc__)
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:], verbosity=2)
