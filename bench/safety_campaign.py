#!/usr/bin/env python3
"""Races and kills against sorvane-queue, on a real queue tree.

  bench/safety_campaign.py race  [--trials 20] [--jobs 2000] [--bin build]
  bench/safety_campaign.py kill  [--trials 50] [--jobs 2000] [--bin build]

race: `delete --all` and `hold --all` started together on one queue, with
and without a recycle folder. Afterwards every job must be in one whole
state (untouched, held with all its files, recycled with all its files, or
deleted with all its files), and every report line must be true of the
files.

kill: hold, delete (final and recycled) and undo, each killed with SIGKILL
at a random moment, then undone (a killed undo is finished by
`undo --last`). Afterwards every job must be back whole in the queue,
except jobs a final delete took whole; no data file may exist twice, no
claim file may be left, and the files outside the queue must be unchanged.

Prints one line per trial and a summary; exit 1 when any trial broke an
invariant. Not a test: it takes minutes and is run by hand.
"""
import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

QUEUE = "P:\\Mercury\\Queue"


def make_tree(root, jobs):
    queue = os.path.join(root, "Mercury", "Queue")
    for sub in ("Wait", "Errors"):
        os.makedirs(os.path.join(queue, sub), exist_ok=True)
    for i in range(jobs):
        base = "J%07d" % i
        with open(os.path.join(queue, base + ".QDF"), "wb") as f:
            f.write(b"Subject: job %d\r\nTo: a@example.com\r\n\r\nbody %d\r\n" % (i, i))
        with open(os.path.join(queue, base + ".QCF"), "wb") as f:
            f.write(b"JOB CONTROL LINE 1\r\nDI: Q%07d.QIF\r\n" % i)
        with open(os.path.join(queue, "Q%07d.QIF" % i), "wb") as f:
            f.write(b"qif %d" % i)
    outside = os.path.join(root, "Outside")
    os.makedirs(outside, exist_ok=True)
    with open(os.path.join(outside, "SENTINEL.QDF"), "wb") as f:
        f.write(b"never touched")
    return queue


def env_for(root, state, recycle):
    env = dict(os.environ)
    env["SORVANE_DRIVE_P"] = root
    env["XDG_STATE_HOME"] = state
    env["XDG_CONFIG_HOME"] = os.path.join(state, "config")
    os.makedirs(env["XDG_CONFIG_HOME"] + "/sorvane", exist_ok=True)
    with open(env["XDG_CONFIG_HOME"] + "/sorvane/sorvane.ini", "w") as f:
        if recycle:
            f.write("[Delete]\nRecycleFolder = P:\\Recycle\n")
    return env


def files_under(path):
    out = {}
    for dirpath, _, names in os.walk(path):
        for n in names:
            out[os.path.join(dirpath, n)] = None
    return out


def job_states(root, jobs):
    """Where each job's files are: a dict base -> frozenset of places."""
    queue = os.path.join(root, "Mercury", "Queue")
    states = {}
    every = files_under(root)
    where = {}
    for path in every:
        name = os.path.basename(path)
        upper = name.upper()
        if upper.startswith("J") and (upper.endswith(".QDF") or upper.endswith(".QCF")
                                      or upper.endswith(".QDF.DELETING")):
            base = upper[:8]
        elif upper.startswith("Q") and upper.endswith(".QIF"):
            base = "J" + upper[1:8]
        elif upper.startswith("~COL"):
            base = None  # a held data file under a collision name
            with open(path, "rb") as f:
                head = f.read(64)
            num = int(head.split(b"job ")[1].split(b"\r")[0])
            base = "J%07d" % num
        else:
            continue
        rel = os.path.relpath(path, root)
        where.setdefault(base, []).append(rel)
    for i in range(jobs):
        base = "J%07d" % i
        states[base] = sorted(where.get(base, []))
    return states


def classify(base, places):
    """The whole state a job is in, or None when it is broken."""
    num = base[1:]
    q = "Mercury/Queue/"
    data = [p for p in places if p.upper().endswith(".QDF") or "~col" in p.lower()]
    claims = [p for p in places if p.upper().endswith(".DELETING")]
    control = [p for p in places if p.upper().endswith(".QCF")]
    qif = [p for p in places if p.upper().endswith(".QIF")]
    if claims or len(data) > 1 or len(control) > 1 or len(qif) > 1:
        return None
    if not places:
        return "deleted"
    if len(data) == 1 and len(control) == 1 and len(qif) == 1:
        d, c, i = data[0], control[0], qif[0]
        if d == q + base + ".QDF" and c == q + base + ".QCF" and i == q + "Q" + num + ".QIF":
            return "queued"
        if d.startswith(q + "Wait/") and c == q + base + ".QCF" and i == q + "Q" + num + ".QIF":
            return "held"
        if d.startswith("Recycle/") and c.startswith("Recycle/") and i.startswith("Recycle/"):
            return "recycled"
    return None


def report_lines(text):
    for line in text.splitlines():
        parts = line.split("\t")
        if len(parts) == 3:
            yield parts


def run_race(args):
    broken = 0
    for trial in range(args.trials):
        recycle = trial % 2 == 1
        root = tempfile.mkdtemp(prefix="sorvane-race-")
        try:
            make_tree(root, args.jobs)
            env = env_for(root, os.path.join(root, ".state"), recycle)
            queue_bin = os.path.join(args.bin, "sorvane-queue")
            start = lambda action: subprocess.Popen(
                [queue_bin, action, "--all", QUEUE], env=env, stdout=subprocess.PIPE,
                stderr=subprocess.PIPE)
            # Which starts first alternates in pairs of trials, so that both
            # orders meet both kinds of delete.
            if (trial // 2) % 2 == 0:
                delete = start("delete")
                hold = start("hold")
            else:
                hold = start("hold")
                delete = start("delete")
            hold_out, _ = hold.communicate()
            delete_out, _ = delete.communicate()
            states = job_states(root, args.jobs)
            bad = [b for b, p in states.items() if classify(b, p) is None]
            lies = 0
            for action, name, outcome in report_lines(delete_out.decode()):
                base = name[:8].upper()
                state = classify(base, states.get(base, []))
                if outcome.startswith(("deleted", "recycled")) and state not in ("deleted",
                                                                              "recycled"):
                    lies += 1
                if outcome == "gone" and state != "held":
                    lies += 1
            for action, name, outcome in report_lines(hold_out.decode()):
                base = name[:8].upper()
                state = classify(base, states.get(base, []))
                if outcome.startswith("moved to") and state != "held":
                    lies += 1
                if outcome == "gone" and state not in ("deleted", "recycled"):
                    lies += 1
            counts = {}
            for b, p in states.items():
                counts[classify(b, p)] = counts.get(classify(b, p), 0) + 1
            held_missing = sum(1 for b, p in states.items()
                               if any(x.startswith("Mercury/Queue/Wait/") for x in p)
                               and classify(b, p) != "held")
            ok = not bad and lies == 0 and held_missing == 0
            broken += 0 if ok else 1
            print("race %2d %-8s held %5d deleted %5d recycled %5d queued %5d broken %d "
                  "held-missing-a-file %d untrue-lines %d" %
                  (trial, "recycle" if recycle else "final", counts.get("held", 0),
                   counts.get("deleted", 0), counts.get("recycled", 0),
                   counts.get("queued", 0), len(bad), held_missing, lies))
            for b in bad[:3]:
                print("   broken", b, states[b])
        finally:
            shutil.rmtree(root, ignore_errors=True)
    print("race: %d of %d trials broke an invariant" % (broken, args.trials))
    return broken == 0


def run_id(err):
    for line in err.splitlines():
        if line.startswith("sorvane-queue: run "):
            return line[len("sorvane-queue: run "):].split(",")[0]
    return ""


def killed(cmd, env, delay):
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    time.sleep(delay)
    proc.send_signal(signal.SIGKILL)
    out, err = proc.communicate()
    return out.decode(), err.decode()


def run_kill(args):
    broken = 0
    rng = random.Random(20261214)
    kinds = ["hold", "delete-final", "delete-recycle", "undo"]
    queue_bin = os.path.join(args.bin, "sorvane-queue")
    for trial in range(args.trials):
        kind = kinds[trial % len(kinds)]
        root = tempfile.mkdtemp(prefix="sorvane-kill-")
        try:
            make_tree(root, args.jobs)
            before_outside = open(os.path.join(root, "Outside", "SENTINEL.QDF"), "rb").read()
            env = env_for(root, os.path.join(root, ".state"), kind != "delete-final")
            delay = rng.uniform(0.005, 0.15)
            if kind == "undo":
                subprocess.run([queue_bin, "hold", "--all", QUEUE], env=env,
                               capture_output=True)
                _, err = killed([queue_bin, "undo", "--last"], env, delay)
                finish = subprocess.run([queue_bin, "undo", "--last"], env=env,
                                        capture_output=True)
            else:
                action = "hold" if kind == "hold" else "delete"
                _, err = killed([queue_bin, action, "--all", QUEUE], env, delay)
                rid = run_id(err)
                finish = subprocess.run([queue_bin, "undo", rid] if rid else ["true"], env=env,
                                        capture_output=True)
            states = job_states(root, args.jobs)
            kinds_seen = {}
            bad = []
            for b, p in states.items():
                c = classify(b, p)
                kinds_seen[c] = kinds_seen.get(c, 0) + 1
                allowed = ("queued", "deleted") if kind == "delete-final" else ("queued",)
                # A final delete cut between its steps may give back a data
                # file whose QIF or control file it had already deleted.
                if c is None and kind == "delete-final":
                    data = [x for x in p if x.upper().endswith(".QDF")]
                    claims = [x for x in p if x.upper().endswith(".DELETING")]
                    if len(data) == 1 and not claims and data[0].startswith("Mercury/Queue/J"):
                        c = "partly-deleted"
                        kinds_seen[c] = kinds_seen.get(c, 0) + 1
                        continue
                if c not in allowed:
                    bad.append(b)
            outside_ok = open(os.path.join(root, "Outside", "SENTINEL.QDF"),
                              "rb").read() == before_outside
            ok = not bad and outside_ok
            broken += 0 if ok else 1
            print("kill %2d %-14s after %.3fs  %s  broken %d outside %s undo exit %d" %
                  (trial, kind, delay,
                   " ".join("%s %d" % (k, v) for k, v in sorted(kinds_seen.items(),
                                                               key=lambda kv: str(kv[0]))),
                   len(bad), "unchanged" if outside_ok else "CHANGED", finish.returncode))
            for b in bad[:3]:
                print("   broken", b, states[b])
            if bad:
                print("   undo said:", finish.stderr.decode().strip()[:400])
        finally:
            shutil.rmtree(root, ignore_errors=True)
    print("kill: %d of %d trials broke an invariant" % (broken, args.trials))
    return broken == 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["race", "kill"])
    parser.add_argument("--trials", type=int)
    parser.add_argument("--jobs", type=int)
    parser.add_argument("--bin", default="build")
    args = parser.parse_args()
    if args.mode == "race":
        args.trials = args.trials or 20
        args.jobs = args.jobs or 2000
        return 0 if run_race(args) else 1
    args.trials = args.trials or 50
    args.jobs = args.jobs or 2000
    return 0 if run_kill(args) else 1


if __name__ == "__main__":
    sys.exit(main())
