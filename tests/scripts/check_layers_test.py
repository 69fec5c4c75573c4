#!/usr/bin/python3
"""The layer check on small made-up trees: it must name an upward include and pass a clean
tree, so a passing run over the real sources means something."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                       "check-layers")


def make_tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def run_checker(files):
    with tempfile.TemporaryDirectory() as root:
        make_tree(root, files)
        done = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)
        return done.returncode, done.stdout


# Includes that point down or sideways only.
CLEAN = {
    "src/engine/Decode.h": "#pragma once\n#include <cstdint>\n",
    "src/core/TaskList.h": '#include "engine/Decode.h"\n#include "core/Other.h"\n',
    "src/profiles/Pick.cpp": '#include "core/TaskList.h"\n#include "Pick.h"\n',
    "src/conversion/effects/Blur.cpp": '#include "profiles/Pick.h"\n',
    "src/dvd/Title.cpp": '#include "conversion/Runner.h"\n#include "download/Fetch.h"\n',
    "src/app/AppState.h": '#include "dvd/Title.h"\n',
    "src/ui/Main.cpp": '#include "app/AppState.h"\n#include <QWidget>\n',
    "apps/quavix/main.cpp": '#include "ui/Main.h"\n',
    "tests/core/T.cpp": '#include "ui/Main.h"\n',
    "bench/b.cpp": '#include "app/AppState.h"\n',
}


class CheckLayers(unittest.TestCase):
    def test_a_clean_tree_passes(self):
        code, out = run_checker(CLEAN)
        self.assertEqual((code, out), (0, ""))

    def test_each_upward_include_is_named(self):
        cases = [
            # (file, text, the layer it wrongly reaches)
            ("src/core/AppState.h", '#include "profiles/ProfileState.h"\n', "profiles"),
            ("src/profiles/Lists.h", '#include "conversion/OutputSettingsState.h"\n',
             "conversion"),
            ("src/engine/Transcode.cpp", '#include "core/TaskList.h"\n', "core"),
            ("src/conversion/effects/K.cpp", '  #  include <app/AppState.h>\n', "app"),
            ("src/dvd/Menu.cpp", '#include "ui/Main.h"\n', "ui"),
            ("src/app/Cli.cpp", '#include "ui/Main.h"\n', "ui"),
            ("src/core/Rel.cpp", '#include "../profiles/Pick.h"\n', "profiles"),
        ]
        for rel, text, target in cases:
            with self.subTest(rel=rel):
                files = dict(CLEAN)
                files[rel] = '#include "engine/Decode.h"\n' + text
                code, out = run_checker(files)
                self.assertEqual(code, 1)
                lines = out.splitlines()
                self.assertEqual(len(lines), 1, out)
                self.assertTrue(lines[0].startswith(rel + ":2: "), lines[0])
                self.assertIn("higher layer " + target, lines[0])

    def test_a_folder_outside_the_order_is_refused(self):
        files = dict(CLEAN)
        files["src/player/Clock.cpp"] = '#include "core/TaskList.h"\n'
        code, out = run_checker(files)
        self.assertEqual(code, 1)
        self.assertIn("src/player has no place in the layer order", out)


if __name__ == "__main__":
    unittest.main()
