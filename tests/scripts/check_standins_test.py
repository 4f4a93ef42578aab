#!/usr/bin/env python3
"""Runs scripts/check_standins.py on small source trees made here: a tree with
a stand-in beside its real function (under another parameter list, in a
header, as a member) must fail, trees whose look-alikes are not the game's
shared functions must pass, and a PENDING: comment that cites a document
section must fail."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts', 'check_standins.py')


def run_check(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), 'w') as out:
                out.write(text)
        result = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return result.returncode, result.stdout + result.stderr


STANDIN = {'sim/radio_pending.cpp': '// PENDING: AnnounceKill, until the radio calls are built.\n'
                                    'void AnnounceKill(unsigned char who) { (void)who; }\n'}


class StaleStandins(unittest.TestCase):
    def test_failing_trees(self):
        cases = {
            'another parameter list': {'sim/radio.cpp': 'void AnnounceKill(int who, int what) { }\n'},
            'inline in a header': {'ai/radio.h': '#pragma once\ninline void AnnounceKill(int who) { }\n'},
            'brace on its own line': {'sim/radio.cpp': 'namespace {}\nvoid AnnounceKill(long who)\n{\n}\n'},
        }
        for label, real in cases.items():
            with self.subTest(label):
                code, out = run_check({**STANDIN, **real})
                self.assertEqual(code, 1, out)
                self.assertIn('AnnounceKill: stand-in at sim/radio_pending.cpp:2', out)

    def test_member_functions_pair_by_class(self):
        pending = {'gui/menu_pending.cpp': 'void Menu::Close() { }\n'}
        code, out = run_check({**pending, 'gui/menu.cpp': 'void Menu::Close(int how) { }\n'})
        self.assertEqual(code, 1, out)
        self.assertIn('Menu::Close', out)
        code, out = run_check({**pending, 'gui/dialog.cpp': 'void Dialog::Close() { }\n'})
        self.assertEqual(code, 0, out)

    def test_passing_trees(self):
        cases = {
            'no other definition': {'sim/radio.cpp': 'void AnnounceGroundKill(int who) { }\nvoid Use() { AnnounceKill(1); }\n'},
            'a declaration only': {'sim/radio.h': 'void AnnounceKill(int who);\n'},
            'static elsewhere': {'sim/radio.cpp': 'static void AnnounceKill(int who) { }\n'},
            'unnamed namespace': {'sim/radio.cpp': 'namespace {\nvoid AnnounceKill(int who) { }\n}\n'},
            'another namespace': {'net/radio.cpp': 'namespace net {\nvoid AnnounceKill(int who) { }\n}\n'},
            'tests, benchmarks, fuzz, tools and builds': {
                'tests/sim/radio_test.cpp': 'void AnnounceKill(int who) { }\n',
                'bench/radio.cpp': 'void AnnounceKill(int who) { }\n',
                'fuzz/radio.cpp': 'void AnnounceKill(int who) { }\n',
                'tools/radio.cpp': 'void AnnounceKill(int who) { }\n',
                'build-release/radio.cpp': 'void AnnounceKill(int who) { }\n',
            },
            'two stand-ins': {'ai/radio_pending.h': 'inline void AnnounceKill(int who) { }\n'},
        }
        for label, other in cases.items():
            with self.subTest(label):
                code, out = run_check({**STANDIN, **other})
                self.assertEqual(code, 0, out)
                self.assertEqual(out, '')


class PendingWording(unittest.TestCase):
    def test_citations_fail(self):
        for text in ('// PENDING: the crater probe of 2.141.\n',
                     '// PENDING: the HUD cues, which come\n// with section 8.111.\n',
                     '// PENDING: what the design document lists.\n',
                     '/* PENDING: as section 5.112 says. */\n'):
            with self.subTest(text):
                code, out = run_check({'sim/craters.cpp': text})
                self.assertEqual(code, 1, out)
                self.assertIn('sim/craters.cpp:1: a PENDING: comment cites', out)

    def test_plain_wording_passes(self):
        text = ('// PENDING: ProbeTileColour, until the drawing layer answers: the parts\n'
                '// of the tile are not read.\n'
                'int x;  // A section of the score, not a marker.\n')
        code, out = run_check({'sim/craters.cpp': text})
        self.assertEqual(code, 0, out)


if __name__ == '__main__':
    unittest.main()
