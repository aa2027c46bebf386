#!/usr/bin/env python3
"""`cmake --install` of a build folder into a staging prefix: the installed tree, the launcher
and metainfo as the desktop's own validators see them, and the vantrel2: scheme's handler as
xdg-mime finds it once the desktop database of the prefix is updated. And the Debian package's
settings in the build folder's CPack configuration (making the package itself takes a minute of
stripping and compressing: `cpack --config <build>/CPackConfig.cmake`, not a test).

Usage: install_test.py <cmake> <build folder> <application id>
"""

import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

CMAKE, BUILD, APPLICATION_ID = sys.argv[1:4] if len(sys.argv) >= 4 else (None, None, None)
ICON_SIZES = (16, 32, 48, 64, 128, 256)
SOURCE = Path(__file__).resolve().parents[2]
QML_FOLDER = Path("/usr/lib/x86_64-linux-gnu/qt6/qml")


def tool(name, package):
    path = shutil.which(name)
    if path is None:
        raise AssertionError(f"{name} is not installed (package {package}; scripts/bootstrap installs it)")
    return path


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="vantrel-install-")
        cls.root = Path(cls.scratch.name)
        # A prefix with a space: the launcher's Exec line must quote the program's path.
        cls.prefix = cls.root / "staging prefix"
        result = subprocess.run([CMAKE, "--install", BUILD, "--prefix", str(cls.prefix)],
                                capture_output=True, text=True)
        if result.returncode != 0:
            raise AssertionError(f"cmake --install failed:\n{result.stdout}{result.stderr}")
        cls.installed = {path.relative_to(cls.prefix).as_posix()
                         for path in cls.prefix.rglob("*") if not path.is_dir()}
        cls.launcher = cls.prefix / "share" / "applications" / f"{APPLICATION_ID}.desktop"
        cls.metainfo = cls.prefix / "share" / "metainfo" / f"{APPLICATION_ID}.metainfo.xml"

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def test_tree_holds_the_program_launcher_icons_and_metainfo_and_nothing_else(self):
        expected = {
            "bin/vantrel",
            f"share/applications/{APPLICATION_ID}.desktop",
            f"share/metainfo/{APPLICATION_ID}.metainfo.xml",
            f"share/icons/hicolor/scalable/apps/{APPLICATION_ID}.svg",
        } | {f"share/icons/hicolor/{size}x{size}/apps/{APPLICATION_ID}.png" for size in ICON_SIZES}
        self.assertEqual(self.installed, expected)

        program = self.prefix / "bin" / "vantrel"
        self.assertTrue(program.stat().st_mode & stat.S_IXUSR)
        with open(program, "rb") as file:
            self.assertEqual(file.read(4), b"\x7fELF")
        for data in expected - {"bin/vantrel"}:
            self.assertFalse((self.prefix / data).stat().st_mode & 0o111, data)
        with open(self.prefix / f"share/icons/hicolor/48x48/apps/{APPLICATION_ID}.png", "rb") as file:
            self.assertEqual(file.read(8), b"\x89PNG\r\n\x1a\n")

    def test_launcher_validates_and_starts_the_installed_program_with_the_link(self):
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
        # Only the staging prefix: no desktop, display, session bus or user choice of this machine.
        environment = {name: value for name, value in os.environ.items()
                       if not name.startswith(("XDG_", "KDE_", "GNOME_"))
                       and name not in ("DE", "DESKTOP_SESSION", "DISPLAY", "WAYLAND_DISPLAY",
                                        "DBUS_SESSION_BUS_ADDRESS")}
        environment.update({
            "HOME": str(self.root / "home"),
            "XDG_DATA_HOME": str(share),
            "XDG_DATA_DIRS": str(share),
            "XDG_CONFIG_HOME": str(self.root / "config"),
            "XDG_CONFIG_DIRS": str(self.root / "config-dirs"),
        })
        # The desktop database update a user runs after the install.
        subprocess.run([tool("update-desktop-database", "desktop-file-utils"), str(share / "applications")],
                       check=True, env=environment)
        result = subprocess.run([tool("xdg-mime", "xdg-utils"), "query", "default", "x-scheme-handler/vantrel2"],
                                capture_output=True, text=True, env=environment)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.strip(), f"{APPLICATION_ID}.desktop")


    def test_package_computes_library_dependencies_and_lists_every_imported_qml_module(self):
        script = self.root / "print-package.cmake"
        names = ("CPACK_GENERATOR", "CPACK_PACKAGE_NAME", "CPACK_PACKAGING_INSTALL_PREFIX", "CPACK_STRIP_FILES",
                 "CPACK_DEBIAN_PACKAGE_SHLIBDEPS", "CPACK_DEBIAN_PACKAGE_DEPENDS",
                 "CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA", "CPACK_DEBIAN_PACKAGE_MAINTAINER", "CPACK_PACKAGE_CONTACT")
        script.write_text(f"include([[{Path(BUILD) / 'CPackConfig.cmake'}]])\n" +
                          "".join(f'message("{name}=${{{name}}}")\n' for name in names))
        result = subprocess.run([CMAKE, "-P", str(script)], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        settings = dict(line.split("=", 1) for line in result.stderr.splitlines() if "=" in line)
        self.assertEqual(settings["CPACK_GENERATOR"], "DEB")
        self.assertEqual(settings["CPACK_PACKAGE_NAME"], "vantrel")
        self.assertEqual(settings["CPACK_PACKAGING_INSTALL_PREFIX"], "/usr")
        self.assertEqual(settings["CPACK_STRIP_FILES"], "ON")
        self.assertEqual(settings["CPACK_DEBIAN_PACKAGE_SHLIBDEPS"], "ON")
        self.assertEqual(settings["CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA"], "", "no maintainer scripts")
        self.assertTrue(settings["CPACK_DEBIAN_PACKAGE_MAINTAINER"] or settings["CPACK_PACKAGE_CONTACT"])

        # The QML modules are loaded at run time, so dpkg-shlibdeps cannot see them: the package
        # of every module the views import must be listed by hand.
        depends = {entry.split()[0] for entry in settings["CPACK_DEBIAN_PACKAGE_DEPENDS"].split(",")}
        imports = {match.group(1) for qml in (SOURCE / "src" / "desktop" / "qml").glob("*.qml")
                   for match in re.finditer(r"^import\s+([A-Za-z][A-Za-z0-9.]*)", qml.read_text(), re.MULTILINE)}
        imports.discard("Vantrel.Desktop")
        self.assertIn("QtQuick.Controls", imports)
        for module in sorted(imports):
            qmldir = QML_FOLDER.joinpath(*module.split(".")) / "qmldir"
            owner = subprocess.run(["dpkg-query", "-S", str(qmldir)], capture_output=True, text=True)
            self.assertEqual(owner.returncode, 0, f"no package holds {qmldir}: {owner.stderr}")
            package = owner.stdout.split(":")[0]
            self.assertIn(package, depends, f"{module} ({package}) is imported but not a dependency of the package")


if __name__ == "__main__":
    if None in (CMAKE, BUILD, APPLICATION_ID):
        sys.exit(__doc__)
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:], verbosity=2)
