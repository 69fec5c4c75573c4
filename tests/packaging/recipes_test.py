#!/usr/bin/python3
"""The README's recipes for converting on many machines, run as written.

Takes the two shell blocks of the README section "Converting on many machines", replaces
their assignment lines (hosts, folders, profile) with this machine's and a scratch folder's,
and runs them on generated clips, one of them broken:

- the GNU parallel block with `--sshlogin :` (this machine, two jobs at once): its exit
  status is the number of failed files (1), every good clip has an output with a video and
  an audio stream of the clip's length, the broken one has none, and the job log names it;
- the Slurm array script with bash, once per task number, as the array's tasks would run:
  exit 0 for the good files, 1 for the broken one, outputs as above.

usage: recipes_test.py README BIN_DIR
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

failures = []
# A line that only sets names to literal values: the machines, folders and profile.
ASSIGNMENTS = re.compile(r"^\s*(\w+=[^\s$\"'`]+\s*)+$")


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, flush=True)
    return condition


def blocks(readme):
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    m = re.search(r"^## Converting on many machines\n(.*?)(?=^## |\Z)", text, re.S | re.M)
    if not m:
        sys.exit("README: no section 'Converting on many machines'")
    return re.findall(r"^```sh\n(.*?)^```", m.group(1), re.S | re.M)


def with_values(block, values):
    """The block with its assignment lines replaced by ours; the names must match."""
    kept, names = [], set()
    for line in block.splitlines():
        if ASSIGNMENTS.match(line):
            names.update(a.split("=", 1)[0] for a in line.split())
        else:
            kept.append(line)
    check(names == set(values), "assigned names %s, the test sets %s"
          % (sorted(names), sorted(values)))
    assignments = ["%s=%s" % (k, shell_quote(v)) for k, v in values.items()]
    # A first line "#!..." stays first.
    if kept and kept[0].startswith("#!"):
        return "\n".join(kept[:1] + assignments + kept[1:]) + "\n"
    return "\n".join(assignments + kept) + "\n"


def shell_quote(text):
    return "'" + text.replace("'", "'\\''") + "'"


def make_clips(folder):
    os.makedirs(folder)
    good = []
    for name, size, seconds in (("first clip.mp4", "320x240", 2), ("second.avi", "176x144", 1),
                                ("third.mkv", "240x160", 1)):
        path = os.path.join(folder, name)
        r = subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                            "testsrc=s=%s:r=25:d=%d" % (size, seconds), "-f", "lavfi", "-i",
                            "sine=f=440:r=44100:d=%d" % seconds, "-c:v", "mpeg4", "-c:a",
                            "mp2", "-shortest", path], capture_output=True, text=True)
        check(r.returncode == 0, "ffmpeg: " + r.stderr)
        good.append((path, seconds))
    broken = os.path.join(folder, "broken.mp4")
    with open(broken, "wb") as f:
        f.write(b"\x00\x00\x00\x18ftypmp42" + bytes(range(256)) * 40)
    return good, broken


def outputs_for(out, source):
    """The files converted from source: named after it ("clip_mp4_Output_1.mp4")."""
    stem, ext = os.path.splitext(os.path.basename(source))
    if not os.path.isdir(out):
        return []
    return [os.path.join(out, f) for f in os.listdir(out)
            if f.startswith("%s_%s_" % (stem, ext[1:]))]


def check_outputs(label, out, good, broken):
    for source, seconds in good:
        found = outputs_for(out, source)
        if not check(len(found) == 1, "%s: outputs for %s: %s" % (label, source, found)):
            continue
        r = subprocess.run(["ffprobe", "-v", "error", "-show_entries",
                            "stream=codec_type:format=duration", "-of", "json", found[0]],
                           capture_output=True, text=True)
        if not check(r.returncode == 0, "%s: %s unreadable" % (label, found[0])):
            continue
        info = json.loads(r.stdout)
        kinds = sorted(s["codec_type"] for s in info["streams"])
        check(kinds == ["audio", "video"], "%s: %s streams %s" % (label, found[0], kinds))
        duration = float(info["format"].get("duration", 0))
        check(abs(duration - seconds) < 0.5, "%s: %s lasts %.2f s, not %d"
              % (label, found[0], duration, seconds))
    check(outputs_for(out, broken) == [], "%s: the broken clip has an output" % label)


def run_parallel(block, scratch, env, good, broken):
    out = os.path.join(scratch, "parallel-out")
    os.makedirs(out)
    script = with_values(block, {"hosts": ":", "in": os.path.join(scratch, "in"), "out": out,
                                 "work": os.path.join(scratch, "parallel-work"),
                                 "profile": env["QUAVIX_TEST_PROFILE"]})
    check("--sshlogin" in script and "-j2" in script, "the recipe lost its --sshlogin or -j2")
    r = subprocess.run(["bash", "-c", script], env=env, cwd=scratch, capture_output=True,
                       text=True, timeout=600)
    check(r.returncode == 1, "parallel recipe: exit %d (1 failed file expected)\n%s%s"
          % (r.returncode, r.stdout[-2000:], r.stderr[-2000:]))
    check_outputs("parallel", out, good, broken)
    log = os.path.join(out, "jobs.log")
    if check(os.path.isfile(log), "no job log"):
        with open(log, encoding="utf-8") as f:
            rows = [line.rstrip("\n").split("\t") for line in f][1:]
        failed = [row[-1] for row in rows if row[6] != "0"]
        check(len(rows) == 4 and len(failed) == 1 and "broken.mp4" in failed[0],
              "job log rows %d, failed %s" % (len(rows), failed))


def run_array(block, scratch, env, good, broken):
    out = os.path.join(scratch, "array-out")
    os.makedirs(out)
    sources = [path for path, _ in good] + [broken]
    listing = os.path.join(scratch, "videos.list")
    with open(listing, "w", encoding="utf-8") as f:
        f.write("".join(s + "\n" for s in sources))
    script = with_values(block, {"list": listing, "out": out,
                                 "profile": env["QUAVIX_TEST_PROFILE"]})
    path = os.path.join(scratch, "convert.sbatch")
    with open(path, "w", encoding="utf-8") as f:
        f.write(script)
    tmp = os.path.join(scratch, "array-tmp")
    os.makedirs(tmp)
    for task, source in enumerate(sources, start=1):
        task_env = dict(env, SLURM_ARRAY_JOB_ID="4711", SLURM_ARRAY_TASK_ID=str(task),
                        TMPDIR=tmp)
        r = subprocess.run(["bash", path], env=task_env, cwd=scratch, capture_output=True,
                           text=True, timeout=300)
        expected = 1 if source == broken else 0
        check(r.returncode == expected, "array task %d (%s): exit %d, expected %d\n%s"
              % (task, source, r.returncode, expected, r.stderr[-2000:]))
    left = [f for f in os.listdir(tmp) if f.startswith("quavix-")]
    check(not left, "array tasks left working folders: %s" % left)
    check_outputs("array", out, good, broken)


def main():
    readme, bin_dir = sys.argv[1:3]
    found = blocks(readme)
    parallel = [b for b in found if "parallel " in b]
    array = [b for b in found if "#SBATCH" in b]
    if not check(len(parallel) == 1 and len(array) == 1,
                 "README: %d parallel and %d array blocks" % (len(parallel), len(array))):
        return 1
    scratch = tempfile.mkdtemp(prefix="quavix-recipes-")
    try:
        home = os.path.join(scratch, "home")
        runtime = os.path.join(scratch, "runtime")
        os.makedirs(home)
        os.makedirs(runtime, mode=0o700)
        # quavix-cli is found on the PATH, as on a machine with the package installed.
        env = {"PATH": os.path.realpath(bin_dir) + ":/usr/bin:/bin", "HOME": home,
               "XDG_RUNTIME_DIR": runtime,
               "LANG": "C.UTF-8", "QT_QPA_PLATFORM": "offscreen", "SDL_AUDIODRIVER": "dummy",
               "QUAVIX_TEST_PROFILE": profile_index(bin_dir, home)}
        good, broken = make_clips(os.path.join(scratch, "in"))
        run_parallel(parallel[0], scratch, env, good, broken)
        run_array(array[0], scratch, env, good, broken)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


def profile_index(bin_dir, home):
    """The plain MP4 profile (H.264/AAC), light enough for a test."""
    r = subprocess.run([os.path.join(bin_dir, "quavix-cli"), "--workdir",
                        os.path.join(home, "probe-work"), "profiles", "--json"],
                       capture_output=True, text=True,
                       env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    for p in json.loads(r.stdout or "[]"):
        if p["FourCC"] == "MP4" and p["Format"] == ".mp4":
            return str(p["index"])
    sys.exit("no MP4 profile in quavix-cli profiles:\n" + r.stdout[:2000] + r.stderr)


if __name__ == "__main__":
    sys.exit(main())
