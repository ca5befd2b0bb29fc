#!/usr/bin/env python3
"""kill_kept.py: kills the headless game with SIGKILL at random moments of kept games and checks
what the record on disk holds afterwards.

Each round launches the program on one data folder (keeping the game and undo switched on),
plays random moves through the automation interface (pairs, knocks, expansions, undos, hints,
restarts, scrolls, small dealt boards that clear a stage, game overs), one frame at a time, and
kills it during a randomly chosen move: after a random frame of it, at once or a moment later. The same moves are then replayed, without a kill, on a
copy of the folder as it was before the round, which gives the states just before and just after
the killed move. The record left by the kill must be
  - whole: it parses, holds every member, and the next launch reads it without a warning;
  - no lower in best score than any record before it;
  - a game the player could have had: the kept board, stage, score, expansions and hammers of the
    state before the move or after it, or of what the game comes to by itself after it (a knock
    may be kept as struck, rows it emptied still in place; a board just cleared, or a game just
    ended or restarted, may be kept as such), so no item is ever kept spent without its move,
    nor a move kept without its item.

  kill_kept.py BINARY [--rounds N] [--seed S] [--moves M] [--seconds T] [--verbose]

The last line gives the rounds, kills and moves; a fault prints the round's seed, the moves and
what differed, leaves the folders in place, and exits with status 1.
"""

import argparse
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

MEMBERS = [
    "privacyPass", "highScore", "stage", "guideFinish", "tipsItemCount", "hammerItemCount",
    "levelData", "audioOn", "vibrateOn", "keepGame", "allowUndo",
]
EMPTY_LEVEL = {"cells": [], "stage": 0, "expandLeft": 0, "score": 0, "cols": 0}
FIRST_RECORD = {
    "privacyPass": True, "highScore": 0, "stage": 1, "guideFinish": True, "tipsItemCount": 3,
    "hammerItemCount": 2, "levelData": EMPTY_LEVEL, "audioOn": True, "vibrateOn": True,
    "keepGame": True, "allowUndo": True,
}
# Waits long enough for a launch (the opening and the deal) and for a move's animations.
LAUNCH = ["wait 4"]
# The board a lost game is dealt before its last pair.
LOSING = [5, 5, 1, 2, 1, 2]


class Fault(Exception):
    pass


class Game:
    """One run of the program on a data folder, driven line by line."""

    def __init__(self, binary, data, seed):
        self.proc = subprocess.Popen(
            [binary, "--headless", "--no-network", "--seed", str(seed), "--data-dir", data,
             "--script", "-"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
            bufsize=1)

    def send(self, lines):
        self.proc.stdin.write("".join(line + "\n" for line in lines))
        self.proc.stdin.flush()

    def run(self, lines):
        """Sends the lines and a `state`, and returns the state line."""
        self.send(lines + ["state"])
        line = self.proc.stdout.readline()
        if not line:
            err = self.proc.stderr.read()
            raise Fault("the program ended before its state line: " + err.strip())
        return json.loads(line)

    def kill(self):
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()

    def quit(self):
        try:
            self.send(["quit"])
        except BrokenPipeError:
            pass
        self.proc.communicate(timeout=60)


# ------------------------------------------------------------ the board, as the player sees it

def removable(cells, cols, a, b):
    va, vb = cells[a], cells[b]
    if a == b or va == 0 or vb == 0 or not (va == vb or va + vb == 10):
        return False
    if a > b:
        a, b = b, a
    ra, ca, rb, cb = a // cols, a % cols, b // cols, b % cols
    dr, dc = rb - ra, cb - ca
    if dr == 0 or dc == 0 or abs(dr) == abs(dc):
        n = max(abs(dr), abs(dc))
        sr, sc = (dr > 0) - (dr < 0), (dc > 0) - (dc < 0)
        if all(cells[(ra + sr * s) * cols + ca + sc * s] == 0 for s in range(1, n)):
            return True
    return all(cells[i] == 0 for i in range(a + 1, b))


def in_window(state, i):
    x, y, w, h = state["boardWindow"]
    cx, cy = state["cellCenters"][i]
    return x < cx < x + w and y + 40 < cy < y + h - 40


def normalized(cells, cols):
    """The digits row by row without the rows that hold none (a knock kept as struck keeps them)."""
    rows = [tuple(cells[r:r + cols]) for r in range(0, len(cells), cols)]
    return tuple(row for row in rows if any(row))


def kept_of_state(state):
    """What the game in this state is, as a kept game; None when no game is in play."""
    if state["panels"]["finish"]:
        return None
    board = normalized(state["cells"], max(1, state["cols"]))
    if not board:
        return ("cleared", state["stage"], state["score"])
    return ("board", state["cols"], board, state["stage"], state["score"],
            state["items"]["expand"], state["items"]["hammer"])


def kept_of_record(record):
    level = record.get("levelData")
    if not level or level == EMPTY_LEVEL:
        return ("none",)
    cells, digits, cols = level["cells"], level.get("digits", []), level["cols"]
    if len(cells) != 2 * len(digits):
        raise Fault("the snapshot's cells and digits do not agree")
    values = [digits[i] if cells[2 * i + 1] else 0 for i in range(len(digits))]
    board = normalized(values, cols)
    if not board:
        # Just cleared: written at once at the next stage, or as a knock's last cell struck.
        return ("cleared", level["stage"] + (1 if values else 0), level["score"])
    return ("board", cols, board, level["stage"], level["score"], level["expandLeft"],
            record["hammerItemCount"])


# ------------------------------------------------------------ moves

def choose(state, rng, knock=False):
    """The next move for this state: (kind, lines, knocked index or None); a knock where one can
    be made, when asked."""
    if state["panels"]["finish"]:
        return "finish", ["wait 1", "press finish", "wait 4"], None
    if state["panels"]["settings"]:
        return "close", ["press close", "wait 1"], None
    if state["state"] != "GAMING" or state["hammer"]["knocking"]:
        return "wait", ["wait 1"], None
    if state["hammer"]["selected"]:
        return "put back", ["press hammerself", "wait 0.6"], None
    cells, cols = state["cells"], max(1, state["cols"])
    seen = [i for i in range(len(cells)) if cells[i] and in_window(state, i)]
    pairs = [(a, b) for a in seen for b in seen if a < b and removable(cells, cols, a, b)]
    items, undo = state["items"], state.get("undo", {})
    roll = 0.4 if knock else rng.random()
    if roll < 0.1:
        if undo.get("ready"):
            return "undo", ["press undo", "frames %d" % rng.randint(1, 20)], None
    elif roll < 0.13:
        return "restart", ["press settings", "wait 0.6", "press restart", "wait 5"], None
    elif roll < 0.2:
        if items["expand"] == 0:
            # The game ends: a board whose one pair leaves none, and no expansion left.
            return "lose", ["deal 6 " + " ".join(map(str, LOSING)), "tap 0", "tap 1", "wait 2"], None
    elif roll < 0.24:
        # A small board whose pairs clear it: the stage ends and the next is dealt.
        digits = []
        for _ in range(rng.randint(1, 3)):
            d = rng.randint(1, 9)
            digits += [d, rng.choice([d, 10 - d])]
        return "deal", ["deal 6 " + " ".join(map(str, digits)), "wait 0.5"], None
    elif roll < 0.28:
        return "scroll", [rng.choice(["drag 540 800 540 1100", "drag 540 1100 540 800"]),
                          "wait 0.5"], None
    elif roll < 0.31:
        return "hint", ["press tips", "frames %d" % rng.randint(1, 30)], None
    elif roll < 0.38:
        if items["expand"] > 0:
            return "expand", ["press expand", "wait 1.5"], None
    if seen and items["hammer"] > 0 and (roll < 0.45 or not pairs):
        i = rng.choice(seen)
        return "knock", ["press hammer", "wait 0.6", "tap %d" % i, "wait 1.6"], i
    if pairs and roll < 0.9:
        a, b = rng.choice(pairs)
        return "pair", ["tap %d" % a, "tap %d" % b, "wait %.2f" % rng.uniform(0.1, 1.5)], None
    if items["expand"] > 0:
        return "expand", ["press expand", "wait 1.5"], None
    if pairs:
        a, b = rng.choice(pairs)
        return "pair", ["tap %d" % a, "tap %d" % b, "wait 1"], None
    return "restart", ["press settings", "wait 0.6", "press restart", "wait 5"], None


def frame_by_frame(lines):
    """The move's lines with its waits as single frames, so a kill may come after any of them."""
    out = []
    for line in lines:
        word, _, arg = line.partition(" ")
        if word == "wait":
            out += ["frames 1"] * max(1, round(float(arg) * 60))
        elif word == "frames":
            out += ["frames 1"] * int(arg)
        else:
            out.append(line)
    return out


def candidates(before, after, kind, knocked):
    """The kept games a kill during a move may leave: its state before or after, and the
    moments between that are a game too."""
    out = {kept_of_state(before), kept_of_state(after)}
    if kind == "knock" and after["items"]["hammer"] == before["items"]["hammer"] - 1:
        cells = list(before["cells"])
        cells[knocked] = 0
        struck = dict(before, cells=cells,
                      items=dict(before["items"], hammer=before["items"]["hammer"] - 1))
        if normalized(cells, max(1, before["cols"])):
            out.add(kept_of_state(struck))
        else:
            out.add(("cleared", before["stage"] + 1, before["score"]))
    if kind == "lose":
        out.add(kept_of_state(dict(before, cols=6, cells=LOSING)))
    if after["stage"] == before["stage"] + 1:
        out.add(("cleared", after["stage"], after["score"]))
    # A game that ended keeps nothing (the record in memory says when).
    ended = any(kept_of_record(s["record"]) == ("none",) for s in (before, after))
    if kind in ("restart", "finish", "lose") or ended:
        out.add(("none",))
    out.discard(None)
    return out


def read_record(data):
    path = os.path.join(data, "userdata.json")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    try:
        record = json.loads(text)
    except ValueError as e:
        raise Fault("the record is not whole (%s): %r" % (e, text[:200]))
    if not isinstance(record, dict) or list(record.keys()) != MEMBERS:
        raise Fault("the record's members are %s" % list(record.keys()))
    return record


def record_warnings(state):
    return [e["text"] for e in state["log"] if e["level"] == "warning"]


# ------------------------------------------------------------ a round

def one_round(args, work, data, r, figures):
    rng = random.Random(args.seed * 1000003 + r)
    game_seed = rng.randrange(1, 1 << 30)
    killed_at = rng.randint(0, args.moves)  # 0: during the launch
    before_round = os.path.join(work, "before")
    shutil.rmtree(before_round, ignore_errors=True)
    shutil.copytree(data, before_round)
    disk_before = read_record(data)

    live = Game(args.binary, data, game_seed)
    moves, states, cut = [], [], None
    try:
        if killed_at == 0:
            launch = frame_by_frame(LAUNCH)
            live.send(launch[:rng.randint(0, len(launch))])
            time.sleep(rng.uniform(0, args.launch_seconds))
            live.kill()
        else:
            states.append(live.run(frame_by_frame(LAUNCH)))
            for step in range(1, killed_at + 1):
                # A third of the kills come during a knock, where the hammer's count and the
                # board are written a second apart.
                knock = step == killed_at and rng.random() < 0.33
                kind, lines, knocked = choose(states[-1], rng, knock)
                lines = frame_by_frame(lines)
                moves.append((kind, lines, knocked))
                if step < killed_at:
                    states.append(live.run(lines))
                else:
                    # Killed after a random frame of the move: at once, or while that frame or a
                    # write of it may still be under way.
                    cut = rng.randint(1, len(lines))
                    live.send(lines[:cut])
                    if rng.random() < 0.5:
                        time.sleep(rng.uniform(0, 0.003))
                    live.kill()
    except Fault:
        live.kill()
        raise
    figures["kills"] += 1
    figures["moves"] += len(moves)
    for kind, _, _ in moves[:-1] if killed_at else []:
        figures["played"][kind] = figures["played"].get(kind, 0) + 1
    figures["cleared"] += sum(b["stage"] == a["stage"] + 1 for a, b in zip(states, states[1:]))

    # The same launch and moves, undisturbed, from the folder as it was.
    replay_data = os.path.join(work, "replay")
    shutil.rmtree(replay_data, ignore_errors=True)
    shutil.copytree(before_round, replay_data)
    replay = Game(args.binary, replay_data, game_seed)
    again = [replay.run(frame_by_frame(LAUNCH))]
    for kind, lines, _ in moves:
        again.append(replay.run(lines))
    # What the game comes to by itself after the move (a deal it began, say, whose board is
    # written before its cells are shown).
    settled = replay.run(["wait 3"])
    replay.quit()
    for s in again[:1] + states[:1]:
        if record_warnings(s):
            raise Fault("the launch read the record with %s" % record_warnings(s))
    for i, (a, b) in enumerate(zip(states, again)):
        a, b = dict(a, log=[], sounds=[]), dict(b, log=[], sounds=[])
        if a != b:
            raise Fault("the replay differs from the killed run at state %d" % i)

    record = read_record(data)
    if os.path.exists(os.path.join(data, "userdata.json.corrupt")):
        raise Fault("the record was set aside")
    best = max([disk_before["highScore"]] + [s["record"]["highScore"] for s in states])
    if record["highScore"] < best:
        raise Fault("the best score went down from %d to %d" % (best, record["highScore"]))
    kept = kept_of_record(record)
    if killed_at == 0:
        allowed = {kept_of_record(disk_before), kept_of_state(again[0]), kept_of_state(settled)}
        kind = "launch"
    else:
        kind, _, knocked = moves[-1]
        allowed = candidates(again[-2], again[-1], kind, knocked) | {kept_of_state(settled)}
    allowed.discard(None)
    if kept not in allowed:
        raise Fault("killed during a %s, the record keeps\n  %s\nwhere a game could be\n  %s" %
                    (kind, kept, "\n  ".join(map(str, allowed))))
    figures["by move"][kind] = figures["by move"].get(kind, 0) + 1
    if kind == "knock" and cut is not None:
        tap = next(i for i, line in enumerate(moves[-1][1]) if line.startswith("tap "))
        # The hammer's flight and the knock up to its impact take about 50 frames.
        if tap < cut <= tap + 50:
            figures["in flight"] += 1
    if args.verbose:
        print("round %d: killed during %s after %d moves, kept %s" %
              (r, kind, len(moves), kept[0]), flush=True)
    return moves, game_seed


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("binary")
    parser.add_argument("--rounds", type=int, default=500)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--moves", type=int, default=12, help="most moves before the kill")
    parser.add_argument("--seconds", type=float, default=3600, help="stop after this long")
    parser.add_argument("--launch-seconds", type=float, default=0.05,
                        help="longest wait before a kill during the launch")
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args()

    tmp = os.environ.get("TMPDIR") or ("/dev/shm" if os.path.isdir("/dev/shm") else None)
    work = tempfile.mkdtemp(prefix="kill_kept.", dir=tmp)
    data = os.path.join(work, "data")
    os.makedirs(data)
    with open(os.path.join(data, "userdata.json"), "w", encoding="utf-8") as f:
        f.write(json.dumps(FIRST_RECORD, separators=(",", ":")))
    figures = {"kills": 0, "moves": 0, "in flight": 0, "cleared": 0, "by move": {}, "played": {}}
    start = time.monotonic()
    r = 0
    while r < args.rounds and time.monotonic() - start < args.seconds:
        try:
            one_round(args, work, data, r, figures)
        except Fault as fault:
            print("kill_kept: round %d (seed %d): %s" % (r, args.seed, fault), file=sys.stderr)
            print("kill_kept: the folders are in %s" % work, file=sys.stderr)
            return 1
        r += 1
    # A last launch on what the last kill left.
    check = Game(args.binary, data, 1)
    state = check.run(LAUNCH)
    check.quit()
    if record_warnings(state):
        print("kill_kept: the last record read with %s" % record_warnings(state), file=sys.stderr)
        return 1
    shutil.rmtree(work)
    def listed(counts):
        return ", ".join("%s %d" % kv for kv in sorted(counts.items()))
    print("kill_kept: %d rounds, %d kills, %d moves in %.0f s, no fault; played before the kills: "
          "%s; %d stages cleared; killed during %s (%d knocks with the hammer on its way)" %
          (r, figures["kills"], figures["moves"], time.monotonic() - start,
           listed(figures["played"]), figures["cleared"], listed(figures["by move"]),
           figures["in flight"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
