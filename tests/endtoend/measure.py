#!/usr/bin/env python3
"""The figures a user feels, measured on the real program under a virtual X server. Run by hand:

    tests/endtoend/measure.py [PROGRAM [KEYS]]

PROGRAM defaults to build/release/bin/verbexa; KEYS (200 unless told) is the number of key presses
timed in each transcript. Prints:
  - process start to the first window mapped, and to the document window mapped;
  - X key event to the typed character painted in the transcript (median, p99, maximum), in an
    empty transcript and in a 30 MB transcript of 1,000,000 timecodes, while the video plays;
  - the play/pause shortcut to the play button's changed picture.
The video shows in the software view, as in the session; E2E_VIDEO=opengl measures the OpenGL view.
A small X client (pixelwatch.c, compiled here) sends the keys through the XTest extension and
watches the screen's pixels through shared memory.
"""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import session as e2e  # noqa: E402

PROGRAM = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/release/bin/verbexa")
KEYS = int(sys.argv[2]) if len(sys.argv) > 2 else 200
STARTS = 5
TOGGLES = 40
BIG_LINES = 1000000
EVERYDAY_AUTOSAVE = {"VERBEXA_TEST_AUTOSAVE_EVERY_MS": str(10 * 60 * 1000)}


def build_watcher(folder):
    tool = os.path.join(folder, "pixelwatch")
    # libXtst's header package is not needed: the tool declares the one function it uses.
    subprocess.run(["cc", "-O2", "-Wall", "-o", tool, os.path.join(HERE, "pixelwatch.c"), "-lX11",
                    "-lXext", "-l:libXtst.so.6"], check=True)
    return tool


def big_transcript(path):
    """30 MB: a timecode a line, a tenth of a second apart at 30 frames a second."""
    with open(path, "w") as f:
        for i in range(BIG_LINES):
            frames = i * 3
            secs = frames // 30
            f.write("[%02d:%02d:%02d.%02d] words: %07d.\n"
                    % (secs // 3600, secs // 60 % 60, secs % 60, frames % 30, i))


def figures(values, unit="keys"):
    ordered = sorted(values)
    p99 = ordered[min(len(ordered) - 1, int(round(0.99 * (len(ordered) - 1))))]
    return "median %.2f ms, p99 %.2f ms, max %.2f ms (%d %s)" % (
        statistics.median(ordered), p99, ordered[-1], len(ordered), unit)


def slowest(values, count=5):
    """The slowest presses with their numbers (from 0; before every tenth the typist paused)."""
    worst = sorted(range(len(values)), key=lambda n: values[n], reverse=True)[:count]
    return "  slowest: " + ", ".join("#%d %.1f ms" % (n, values[n]) for n in worst)


def watch(s, tool, *arguments, timeout=600):
    result = subprocess.run([tool, *arguments], env=s.xenv(), capture_output=True, text=True,
                            timeout=timeout)
    times = [float(v) for v in re.findall(r"^ms ([\d.]+)$", result.stdout, re.M)]
    missed = len(re.findall(r"^timeout$", result.stdout, re.M))
    if result.returncode != 0:
        raise e2e.StepFailed("pixelwatch %s failed: %s" % (arguments[0], result.stderr))
    return times, missed


def quit_discarding(s):
    """Quits, answering Don't Save for every other window that has changes."""
    before = s.all_windows()
    s.key("ctrl+q")
    deadline = time.monotonic() + e2e.PATIENCE
    while not s.program_ended():
        if time.monotonic() > deadline:
            raise e2e.StepFailed("the program did not quit")
        for question in s.all_windows() - before:
            s.focus(question)
            s.key("alt+d")
            before.add(question)
        time.sleep(0.5)
    s.wait_program_end()


def measure_start(s, tool):
    env = s.program_env()
    firsts, documents = [], []
    for run in range(STARTS):
        result = subprocess.run([tool, "map", "untitled", "30000", PROGRAM], env=env, capture_output=True,
                                text=True, timeout=60, cwd=s.documents)
        maps = re.findall(r"^(map|name) ([\d.]+) (\S+) ?(.*)$", result.stdout, re.M)
        pid = re.search(r"^pid (\d+)$", result.stdout, re.M)
        if pid:
            os.kill(int(pid.group(1)), 9)
            try:
                os.waitpid(int(pid.group(1)), 0)
            except ChildProcessError:
                pass
        if not maps or "timeout" in result.stdout:
            raise e2e.StepFailed("no document window in a start: %s" % result.stdout)
        first, first_name = next((float(m[1]), m[3]) for m in maps if m[0] == "map")
        document = float(maps[-1][1])
        print("start %d: first window (%r) mapped %.0f ms, the document window (%r) %.0f ms"
              % (run + 1, first_name, first, maps[-1][3], document), flush=True)
        firsts.append(first)
        documents.append(document)
        # Each start on a quiet display.
        time.sleep(1)
    return firsts, documents


def main():
    work = tempfile.mkdtemp(prefix="verbexa-measure-")
    s = e2e.Session(work)
    e2e.PROGRAM = PROGRAM
    e2e.OUTPUT = work
    results = []
    try:
        tool = build_watcher(work)
        s.start_xserver()
        s.seed_settings()
        video = os.path.join(s.documents, "clip.mp4")
        e2e.make_video(video, 300)
        big = os.path.join(work, "big.txt")
        big_transcript(big)

        firsts, documents = measure_start(s, tool)
        results.append("process start to first window mapped: median %.0f ms (of %d: %s)"
                       % (statistics.median(firsts), STARTS, ", ".join("%.0f" % v for v in firsts)))
        results.append("process start to the document window mapped: median %.0f ms (of %d: %s)"
                       % (statistics.median(documents), STARTS, ", ".join("%.0f" % v for v in documents)))

        # A document with the video, playing. Autosave at its usual pace, not the session's every
        # second, which would time backups of the 30 MB transcript rather than typing.
        s.start_program(extra_env=EVERYDAY_AUTOSAVE)
        first = s.wait_window("^untitled")
        s.focus(first)
        chooser = s.new_window("the media file dialog", lambda: s.key("ctrl+shift+n"))
        s.answer_file_dialog(chooser, video)
        # The untouched untitled window takes the media, or a new one opens for it over the first.
        def media_window():
            found = s.windows("^untitled")
            for w in [w for w in found if w != first] or found:
                left, top, _, _ = s.geometry(w)
                if not e2e.is_blue(s.pixel(left + 21, top + 63)):
                    return w
            return None
        window = s.wait_until("a window with the media", media_window)
        x, y, _, _ = s.geometry(window)
        clock = (x + 36, y + 185, 170, 26)
        line = (x + 250, y + 52, 720, 26)
        button = (x + 90, y + 315, 60, 60)
        s.click(x + 600, y + 400)
        still = s.grab(clock)
        s.key("Tab")
        s.wait_until("the clock to run", lambda: s.grab(clock) != still)
        times, missed = watch(s, tool, "keys", *map(str, line), str(KEYS), "m", "BackSpace")
        results.append("key to paint, empty transcript, video playing: %s%s"
                       % (figures(times), ", %d keys showed nothing" % missed if missed else ""))
        results.append(slowest(times))
        s.screenshot("measure-empty")

        times, missed = watch(s, tool, "toggle", *map(str, button), str(TOGGLES), "Tab")
        results.append("play/pause shortcut to the play button's change: %s%s"
                       % (figures(times, "presses"), ", %d presses showed nothing" % missed if missed else ""))
        if not missed:
            # The video plays before the first press: the presses pause and play in turn.
            results.append("  pausing: %s" % figures(times[0::2], "presses"))
            results.append("  playing: %s" % figures(times[1::2], "presses"))

        # The document saved, its transcript swapped for the 30 MB one, opened again; typed at the
        # end of its first line.
        document = os.path.join(s.documents, "big.verdoc")
        s.focus(window)
        saver = s.new_window("the save dialog", lambda: s.key("ctrl+s"))
        s.answer_file_dialog(saver, document)
        s.wait_until("the saved document", lambda: os.path.exists(document) and s.windows("^big"))
        s.focus(s.windows("^big")[0])
        quit_discarding(s)
        with open(document, encoding="utf-8") as f:
            lines = f.read().split("\n")
        with open(big, encoding="utf-8") as f:
            text = f.read()
        # The document file's escapes: a backslash becomes backslash and slash, "=" backslash and
        # "e", CR and LF backslash and "r" or "n".
        encoded = text.replace("\\", "\\/").replace("=", "\\e").replace("\r", "\\r").replace("\n", "\\n")
        lines = [("text=" + encoded) if line.startswith("text=") else line for line in lines]
        with open(document, "w", encoding="utf-8") as f:
            f.write("\n".join(lines))
        started = time.monotonic()
        s.start_program(document, extra_env=EVERYDAY_AUTOSAVE)
        window = s.wait_window("^big", other_than=())
        opened = time.monotonic() - started
        x, y, _, _ = s.geometry(window)
        s.wait_until("the media open", lambda: not e2e.is_blue(s.pixel(x + 21, y + 63)) and
                     not e2e.is_blue(s.pixel(x + 120, y + 150)), timeout=300)
        s.wait_until("the coloured timecodes", lambda: s.find_colour(
            (x + 250, y + 50, 720, 100), e2e.is_timecode_blue), timeout=600)
        results.append("opening the 30 MB document: its window after %.1f s, its first timecodes coloured "
                       "after %.1f s" % (opened, time.monotonic() - started))
        s.focus(window)
        s.click(x + 600, y + 400)
        s.key("ctrl+Home")
        s.key("End")
        s.wait_until("the first line to settle", lambda: s.stopped(line), timeout=120)
        playing = s.grab(clock)
        s.key("Tab")
        s.wait_until("the clock to run", lambda: s.grab(clock) != playing)
        s.screenshot("measure-big-before")
        times, missed = watch(s, tool, "keys", *map(str, line), str(KEYS), "m", "BackSpace")
        results.append("key to paint, 30 MB transcript, video playing: %s%s"
                       % (figures(times), ", %d keys showed nothing" % missed if missed else ""))
        results.append(slowest(times))
        s.screenshot("measure-big")
    except (e2e.StepFailed, subprocess.TimeoutExpired, OSError) as failure:
        if s.display:
            s.screenshot("measure-failed")
        print("measure: FAILED: %s" % failure, file=sys.stderr)
        print(s.log(), file=sys.stderr)
        return 1
    finally:
        print("\n".join(results))
        s.close()
        if os.environ.get("MEASURE_KEEP"):
            print("measure: kept %s" % work)
        else:
            shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
