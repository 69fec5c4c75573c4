#!/usr/bin/python3
"""The Debian package, installed into a scratch root and run from there.

Makes the package with cpack into a scratch folder, checks its name, its declared
dependencies against the libraries its programs link, and its layout, extracts it with
dpkg-deb -x and runs quavix-cli (profiles, two conversions) and the window program from
the extracted /opt/quavix. Where the test may (root, mount namespaces), the build and
source folders are hidden behind empty folders while the programs run, so a file the
package lacks cannot be found in the build instead.

usage: package_test.py BUILD_DIR SOURCE_DIR
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, flush=True)
    return condition


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, text=True, **kw)


def cache_value(build, key):
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            m = re.match(r"^%s:[A-Z]+=(.*)$" % re.escape(key), line.strip())
            if m:
                return m.group(1)
    return ""


def make_package(build, scratch):
    out = os.path.join(scratch, "out")
    r = run(["cpack", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", out],
            cwd=build)
    if not check(r.returncode == 0, "cpack failed:\n" + r.stdout + r.stderr):
        return None
    debs = [f for f in os.listdir(out) if f.endswith(".deb")]
    check(len(debs) == 1, "one package expected, found %s" % debs)
    return os.path.join(out, debs[0]) if debs else None


def check_name(deb, build):
    version = cache_value(build, "CMAKE_PROJECT_VERSION")
    arch = run(["dpkg", "--print-architecture"]).stdout.strip()
    check(os.path.basename(deb) == "quavix_%s_%s.deb" % (version, arch),
          "package name %s, expected quavix_%s_%s.deb" % (os.path.basename(deb), version, arch))


def depends(deb):
    field = run(["dpkg-deb", "-f", deb, "Depends"]).stdout
    return {d.strip().split()[0] for part in field.split(",") for d in part.split("|")
            if d.strip()}


def elf_files(root):
    for folder, _, files in os.walk(root):
        for name in files:
            path = os.path.join(folder, name)
            if os.path.islink(path) or not os.path.isfile(path):
                continue
            with open(path, "rb") as f:
                if f.read(4) == b"\x7fELF":
                    yield path


def needed(path):
    """The libraries an ELF file names itself (its NEEDED entries), as ldd resolves them."""
    dynamic = run(["readelf", "-d", path]).stdout
    names = re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", dynamic)
    resolved = run(["ldd", path]).stdout
    check("not found" not in resolved, "%s: missing libraries\n%s" % (path, resolved))
    paths = dict(re.findall(r"^\s*(\S+) => (/\S+)", resolved, re.M))
    return {paths[n] for n in names if n in paths}


def check_dependencies(deb, root):
    """Every library a packaged program links belongs to a package the Depends field names
    (what those libraries need in turn is their packages' business), and the link
    service's Python side is declared as well."""
    declared = depends(deb)
    for name in ("python3", "yt-dlp"):
        check(name in declared, "Depends lacks %s: %s" % (name, sorted(declared)))
    libraries = set()
    for path in elf_files(root):
        libraries |= needed(path)
    check(len(libraries) > 10, "too few linked libraries found: %s" % sorted(libraries))
    # With /lib merged into /usr/lib, dpkg knows a library under one of the two names.
    def names(lib):
        forms = {lib, os.path.realpath(lib)}
        for f in list(forms):
            forms.add("/usr" + f if f.startswith("/lib/") else
                      f[4:] if f.startswith("/usr/lib/") else f)
        return forms
    r = run(["dpkg", "-S"] + sorted(set().union(*(names(lib) for lib in libraries))))
    owners = {}
    for line in r.stdout.splitlines():
        package, _, path = line.partition(": ")
        owners.setdefault(path.strip(), set()).update(
            p.split(":")[0].strip() for p in package.split(","))
    for lib in sorted(libraries):
        found = set().union(*(owners.get(n, set()) for n in names(lib)))
        if not check(found, "%s belongs to no package" % lib):
            continue
        check(found & declared, "%s (%s) is not in Depends" % (lib, ", ".join(sorted(found))))


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def tree(folder):
    found = set()
    for base, _, files in os.walk(folder):
        for name in files:
            found.add(os.path.relpath(os.path.join(base, name), folder))
    return found


def check_layout(root, build):
    app = os.path.join(root, "opt/quavix")
    # Every file of the build's program folder is delivered, and nothing is left out.
    missing = tree(os.path.join(build, "bin")) - tree(app)
    check(not missing, "files of the program folder missing from the package: %s"
          % sorted(missing))
    for program in ("quavix", "quavix-cli", "quavix-linkd", "Data1/OrvaneEncodingEngine"):
        check(os.access(os.path.join(app, program), os.X_OK), program + " is not executable")
    for program in ("quavix", "quavix-cli"):
        link = os.path.join(root, "usr/bin", program)
        check(os.path.islink(link) and os.readlink(link) == "/opt/quavix/" + program,
              "/usr/bin/%s is not a link to /opt/quavix/%s" % (program, program))
    desktop = os.path.join(root, "usr/share/applications/quavix.desktop")
    if check(os.path.isfile(desktop), "no desktop entry"):
        r = run(["desktop-file-validate", desktop])
        check(r.returncode == 0 and not r.stdout.strip(), "desktop entry: " + r.stdout)
    for size in ICON_SIZES:
        icon = os.path.join(root, "usr/share/icons/hicolor/%dx%d/apps/quavix.png" % (size, size))
        check(os.path.isfile(icon) and png_size(icon) == (size, size),
              "icon %dx%d: %s" % (size, size, png_size(icon) if os.path.isfile(icon) else "none"))
    manual = os.path.join(root, "usr/share/man/man1/quavix-cli.1.gz")
    if check(os.path.isfile(manual), "no manual"):
        r = run(["man", "-l", manual], env=dict(os.environ, MANWIDTH="100", MAN_KEEP_FORMATTING=""))
        check(r.returncode == 0 and "quavix-cli" in r.stdout and "convert" in r.stdout,
              "man -l on the packaged manual: " + r.stderr)


def hidden(build, source):
    """The command prefix that runs a program with the build and source folders covered
    by empty ones, or [] where this user cannot make a mount namespace."""
    if os.geteuid() != 0 or not shutil.which("unshare"):
        return []
    script = 'for d in "$@"; do mount -t tmpfs quavix-hidden "$d" || exit 97; done'
    probe = run(["unshare", "--mount", "--propagation", "private", "sh", "-c", script, "sh",
                 build])
    if probe.returncode != 0:
        return []
    folders = [build] + ([source] if source != build else [])
    wrapper = ('for d in %s; do mount -t tmpfs quavix-hidden "$d" || exit 97; done; exec "$@"'
               % " ".join("'%s'" % f for f in folders))
    return ["unshare", "--mount", "--propagation", "private", "sh", "-c", wrapper, "sh"]


def make_clips(scratch):
    clips = os.path.join(scratch, "clips")
    os.makedirs(clips)
    clip = os.path.join(clips, "sample clip.mp4")
    r = run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=s=320x240:r=25:d=2",
             "-f", "lavfi", "-i", "sine=f=440:r=44100:d=2", "-c:v", "mpeg4", "-c:a", "aac",
             "-shortest", clip])
    check(r.returncode == 0, "ffmpeg: " + r.stderr)
    return clip


def probe_streams(path):
    r = run(["ffprobe", "-v", "error", "-show_entries", "stream=codec_type,codec_name:format=duration",
             "-of", "json", path])
    if r.returncode != 0:
        return None
    return json.loads(r.stdout)


def profile_index(listing, fourcc):
    for p in json.loads(listing or "[]"):
        if p["FourCC"] == fourcc and p["Format"] == ".mp4":
            return p["index"]
    return None


def run_cli(prefix, env, cli, args):
    return run(prefix + [cli] + args, env=env, cwd=env["HOME"], timeout=300)


def check_programs(root, scratch, prefix, env):
    app = os.path.join(root, "opt/quavix")
    # Started through a link elsewhere, as /usr/bin/quavix-cli is: it still finds its folder.
    links = os.path.join(scratch, "bin")
    os.makedirs(links)
    cli = os.path.join(links, "quavix-cli")
    os.symlink(os.path.join(app, "quavix-cli"), cli)
    work = os.path.join(scratch, "work")

    r = run_cli(prefix, env, cli, ["--version"])
    check(r.returncode == 0 and re.fullmatch(r"quavix-cli \d+\.\d+\.\d+\n", r.stdout),
          "--version: %r %s" % (r.stdout, r.stderr))
    r = run_cli(prefix, env, cli, ["--workdir", work, "profiles"])
    check(r.returncode == 0 and len(r.stdout.splitlines()) > 100,
          "profiles: exit %d, %d lines, %s" % (r.returncode, len(r.stdout.splitlines()), r.stderr))
    r = run_cli(prefix, env, cli, ["--workdir", work, "profiles", "--json"])
    listing = r.stdout if r.returncode == 0 else ""
    clip = make_clips(scratch)
    # An ordinary profile, and one that goes to the console encoder in Data1/.
    # (the MP4 profile keeps an MPEG-4 source's codec; the HEVC one always writes HEVC)
    for fourcc, codec in (("MP4", None), ("HEVC", "hevc")):
        index = profile_index(listing, fourcc)
        if not check(index is not None, "no %s profile in the listing" % fourcc):
            continue
        out = os.path.join(scratch, "out-" + fourcc)
        r = run_cli(prefix, env, cli, ["--workdir", work, "convert", "--profile", str(index),
                                       "--out", out, clip])
        check(r.returncode == 0, "convert with %s profile %d: %s" % (fourcc, index, r.stderr))
        outputs = [os.path.join(out, f) for f in os.listdir(out)] if os.path.isdir(out) else []
        if not check(len(outputs) == 1, "%s: outputs %s" % (fourcc, outputs)):
            continue
        info = probe_streams(outputs[0])
        if not check(info is not None, "%s: output unreadable" % fourcc):
            continue
        kinds = {s["codec_type"]: s["codec_name"] for s in info["streams"]}
        check("video" in kinds and "audio" in kinds and codec in (None, kinds["video"]),
              "%s: streams %s" % (fourcc, kinds))
        check(abs(float(info["format"]["duration"]) - 2.0) < 0.5,
              "%s: duration %s" % (fourcc, info["format"]["duration"]))

    # The window program gets through its start-up checks (engine, catalogue, pictures)
    # into its event loop: only then does it answer a later start, which hands it a file.
    quavix = os.path.join(app, "quavix")
    first = subprocess.Popen(prefix + [quavix], env=env, cwd=env["HOME"],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    answered = False
    deadline = time.monotonic() + 120  # a bound for a hung start, not a speed check
    lock = os.path.join(env["XDG_RUNTIME_DIR"], "Tarnwick.lock")
    # The later start must find the first one's lock, or it would become the first itself.
    while not os.path.exists(lock) and first.poll() is None and time.monotonic() < deadline:
        time.sleep(0.2)
    while not answered and first.poll() is None and time.monotonic() < deadline:
        try:
            later = run(prefix + [quavix, clip], env=env, cwd=env["HOME"], timeout=60)
            answered = later.returncode == 0
        except subprocess.TimeoutExpired:
            check(False, "a later start of quavix did not end")
            break
        if not answered:
            time.sleep(0.5)
    running = first.poll() is None
    first.terminate()
    _, err = first.communicate(timeout=60)
    check(answered and running, "quavix from the package did not start: exit %s, %s"
          % (first.returncode, err))


def main():
    build, source = (os.path.realpath(p) for p in sys.argv[1:3])
    scratch = tempfile.mkdtemp(prefix="quavix-package-")
    try:
        deb = make_package(build, scratch)
        if not deb:
            return 1
        check_name(deb, build)
        root = os.path.join(scratch, "root")
        r = run(["dpkg-deb", "-x", deb, root])
        if not check(r.returncode == 0, "dpkg-deb -x: " + r.stderr):
            return 1
        check_layout(root, build)
        check_dependencies(deb, root)
        prefix = hidden(build, source)
        if not prefix:
            print("note: not root or no mount namespaces; the build folder stays in reach")
        home = os.path.join(scratch, "home")
        runtime = os.path.join(scratch, "runtime")
        for d in (home, runtime):
            os.makedirs(d, mode=0o700)
        env = {"PATH": "/usr/bin:/bin", "HOME": home, "XDG_RUNTIME_DIR": runtime,
               "LANG": "C.UTF-8", "QT_QPA_PLATFORM": "offscreen", "SDL_AUDIODRIVER": "dummy"}
        check_programs(root, scratch, prefix, env)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
