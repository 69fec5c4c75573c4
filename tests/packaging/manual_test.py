#!/usr/bin/python3
"""The manual of quavix-cli describes the commands and options its --help names.

Renders the manual with man, as a user reads it, and compares: the commands of its
COMMANDS section with the commands of the usage lines of --help, and every --option
either text mentions (outside the manual's examples) with the other's.

usage: manual_test.py QUAVIX_CLI MANUAL
"""
import os
import re
import subprocess
import sys

OPTION = re.compile(r"(?<![\w-])--[a-z][a-z0-9-]*")


def help_text(cli):
    r = subprocess.run([cli, "--help"], capture_output=True, text=True,
                       env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    if r.returncode != 0 or not r.stdout:
        sys.exit("quavix-cli --help failed: %s" % r.stderr)
    return r.stdout


def help_commands(text):
    commands = set()
    for line in text.splitlines():
        m = re.match(r"^\s+quavix-cli\s+(.*)$", line)
        if m:
            words = re.sub(r"\[[^\]]*\]", " ", m.group(1)).split()
            if words:
                commands.add(words[0])
    return commands


def rendered_manual(manual):
    env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="200", MANPAGER="cat", PAGER="cat")
    env.pop("MAN_KEEP_FORMATTING", None)
    r = subprocess.run(["man", "-l", manual], capture_output=True, text=True, env=env)
    if r.returncode != 0 or not r.stdout:
        sys.exit("man -l %s failed: %s" % (manual, r.stderr))
    text = re.sub(r".\x08", "", r.stdout)
    return text.replace("\u2212", "-").replace("\u2010", "-")


def section(text, name):
    m = re.search(r"^%s\n(.*?)(?=^[A-Z][A-Z ]+\n)" % name, text, re.S | re.M)
    return m.group(1) if m else ""


def manual_commands(text):
    commands = set()
    for line in section(text, "COMMANDS").splitlines():
        # Tags sit at the first indent, their descriptions deeper.
        m = re.match(r"^( +)(\S+)", line)
        if m and len(m.group(1)) <= 7:
            commands.add(m.group(2))
    return commands


def main():
    cli, manual = sys.argv[1:3]
    shown = help_text(cli)
    page = rendered_manual(manual)
    failures = []
    want = help_commands(shown)
    have = manual_commands(page)
    if len(want) < 5:
        failures.append("too few commands read from --help: %s" % sorted(want))
    if want != have:
        failures.append("commands: --help has %s, the manual %s; missing %s, extra %s"
                        % (sorted(want), sorted(have), sorted(want - have), sorted(have - want)))
    want_options = set(OPTION.findall(shown))
    # The examples also show other programs' options (GNU parallel's).
    have_options = set(OPTION.findall(page.replace(section(page, "EXAMPLES"), "")))
    if want_options != have_options:
        failures.append("options: missing from the manual %s, not in --help %s"
                        % (sorted(want_options - have_options), sorted(have_options - want_options)))
    for f in failures:
        print("FAIL:", f)
    print("%d commands, %d options compared" % (len(want), len(want_options)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
