"""Plans a headless round whose fire ring runs, for bench/measure_desktop.sh.

   python3 bench/measure_fire_ring.py PROGRAM CLOCK OUT_SCRIPT

Plays from --start game with --clock CLOCK, tapping the largest real group read from the dumped board
until a chain of ten lights the fire ring, and on while it burns. Writes the taps and frames without the
dumps (a dump's cost would land in the next frame) to OUT_SCRIPT, and prints as JSON the director frame
counts between which the dumps showed the ring on. The same clock replays the same round.
"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import lib_e2e as e2e  # noqa: E402

TAP_GAP = 3
RING_GAP = 30  # well inside the chain's 1.1 s


def frame_at_each_dump(lines):
    frames, marks = 0, []
    for line in lines:
        w = line.split()
        if w[:1] == ["frames"]:
            frames += int(w[1])
        elif w[:1] == ["dump"]:
            marks.append(frames)
    return frames, marks


def plan(program, clock):
    game = e2e.Game(program, clock=clock, args=["--start", "game"])
    try:
        if game.advance_until(lambda d: d["round"] and d["round"]["state"] == 8, step=5, limit=900) is None:
            sys.exit("fire ring: the round never reached play")
        lit = False
        for _ in range(60):
            now = game.dumps[-1]
            state = now["round"]
            if now["scene"] != "game" or state["state"] != 8 or state["countdown"] < 2:
                break
            if lit and not state["comboSkill"]:
                break  # the ring burnt out
            found = e2e.groups(now["board"])
            if not found:
                game.add("frames 10", "dump")
            else:
                # One tap a replay: with the ring on a hit also takes its neighbours.
                game.tap_cell(*found[0][0])
                # Once lit, slower taps keep it burning longer: it ends after a number of hits.
                game.add("frames %d" % (RING_GAP if state["comboSkill"] else TAP_GAP), "dump")
            game.run()
            lit = lit or game.dumps[-1]["round"]["comboSkill"]
        game.add("frames 30", "dump")
        dumps = game.run()
        _, marks = frame_at_each_dump(game.lines)
        on = [m for m, d in zip(marks, dumps) if d["round"] and d["round"]["comboSkill"]]
        if not on:
            sys.exit("fire ring: the chain never lit the ring")
        return [l for l in game.lines if l.split()[:1] != ["dump"]], min(on), max(on)
    finally:
        game.close()


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: measure_fire_ring.py PROGRAM CLOCK OUT_SCRIPT")
    lines, first, last = plan(sys.argv[1], int(sys.argv[2]))
    with open(sys.argv[3], "w") as out:
        out.write("\n".join(lines) + "\n")
    print(json.dumps({"first_frame": first, "last_frame": last}))


if __name__ == "__main__":
    main()
