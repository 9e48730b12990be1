#!/usr/bin/env python3
"""A transcriber's session with the real program under a virtual X server.

Real key presses and clicks come from xdotool; the program runs with a private home folder: first a
fresh one, as a new user meets the program, then one with the settings of a user who has been here
before. Each step saves a picture of the screen into the output folder; a failing step names itself
and prints the program's log.

    session.py PROGRAM OUTPUT_FOLDER
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

PROGRAM = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else "build/test/bin/verbexa"
OUTPUT = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else os.getcwd()
SCREEN = (1280, 1024)
# Generous: other builds and tests share the machine.
PATIENCE = float(os.environ.get("E2E_PATIENCE", "90"))


class StepFailed(Exception):
    pass


class Session:
    def __init__(self, work):
        self.work = work
        self.documents = os.path.join(work, "documents")
        self.use_home("home")
        os.makedirs(self.settings)
        os.makedirs(self.documents)
        self.xserver = None
        self.display = None
        self.program = None
        self.program_output = None
        self.runs = 0
        self.step = "setting up"
        self.step_started = None
        self.clipboard = None

    def use_home(self, name):
        """The program's home folder from now on: a fresh one when it does not exist yet."""
        self.home = os.path.join(self.work, name)
        self.settings = os.path.join(self.home, ".local/share/Verbexa")

    def begin(self, step):
        now = time.monotonic()
        if self.step_started is not None:
            print("session: step %s took %.1f s" % (self.step, now - self.step_started), flush=True)
        self.step = step
        self.step_started = now

    # ---- the X server ----

    def start_xserver(self):
        # The server chooses a free display number itself and tells it (-displayfd): a number
        # chosen here from the lock files could be taken by another run starting at the same moment,
        # whose server would then answer for this one and take the display away when it ends.
        # -noreset: by default the server starts over when its last client leaves, which is each
        # time the program ends with no other window open; a program started again at once, on a
        # busy machine, can then find no display to connect to.
        read_end, write_end = os.pipe()
        try:
            self.xserver = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%d" % SCREEN + "x24",
                 "-nolisten", "tcp", "-noreset"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(write_end,))
        finally:
            os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as told:
            while not number.endswith(b"\n"):
                chunk = told.read(1)
                if not chunk:
                    break
                number += chunk
        if number.strip().isdigit():
            self.display = ":%d" % int(number)
            deadline = time.monotonic() + PATIENCE
            while self.xserver.poll() is None and time.monotonic() < deadline:
                if self.xdo("getdisplaygeometry", check=False):
                    return
                time.sleep(0.1)
        if self.xserver.poll() is None:
            self.xserver.terminate()
            self.xserver.wait(PATIENCE)
        self.display = None
        raise StepFailed("the virtual X server did not start")

    def xenv(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        return env

    def xdo(self, *args, check=True):
        result = subprocess.run(["xdotool", *args], env=self.xenv(), capture_output=True, text=True,
                                timeout=PATIENCE)
        if check and result.returncode != 0:
            raise StepFailed("xdotool %s failed: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout.strip()

    def windows(self, name):
        """The visible windows whose title matches name (a regular expression)."""
        out = self.xdo("search", "--onlyvisible", "--name", name, check=False)
        return [line for line in out.split() if line]

    def window_name(self, window):
        return self.xdo("getwindowname", window, check=False)

    def geometry(self, window):
        out = self.xdo("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def grab(self, area=None):
        """The screen (or area x, y, w, h of it) as rows of RGB bytes."""
        x, y, w, h = area or (0, 0) + SCREEN
        result = subprocess.run(
            ["ffmpeg", "-v", "error", "-f", "x11grab", "-video_size", "%dx%d" % (w, h),
             "-i", "%s+%d,%d" % (self.display, x, y), "-frames:v", "1",
             "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
            capture_output=True, timeout=PATIENCE)
        if result.returncode != 0 or len(result.stdout) != w * h * 3:
            raise StepFailed("could not grab the screen: %s" % result.stderr.decode(errors="replace"))
        return w, h, result.stdout

    def screenshot(self, name):
        path = os.path.join(OUTPUT, "endtoend-%s.png" % name)
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "x11grab", "-video_size", "%dx%d" % SCREEN,
                        "-i", self.display, "-frames:v", "1", path],
                       capture_output=True, timeout=PATIENCE)
        print("session: screenshot %s" % path, flush=True)

    # ---- the program ----

    def seed_settings(self):
        with open(os.path.join(self.settings, "settings.json"), "w") as f:
            f.write('{"__type__": "settings", "__schema__": 30, "first.time.user": false,'
                    ' "autoupdate.enabled": false}')

    def start_program(self, *arguments, extra_env=None):
        self.runs += 1
        env = self.program_env(extra_env)
        self.program_output = open(os.path.join(self.work, "program-%d.txt" % self.runs), "wb")
        self.program = subprocess.Popen([PROGRAM, *arguments], env=env, stdout=self.program_output,
                                        stderr=subprocess.STDOUT, cwd=self.documents,
                                        preexec_fn=as_from_a_terminal)

    def program_env(self, extra_env=None):
        """The program's environment: the private home folder and this X server."""
        env = self.xenv()
        env.update({
            "HOME": self.home,
            "XDG_DATA_HOME": os.path.join(self.home, ".local/share"),
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_RUNTIME_DIR": os.path.join(self.work, "runtime"),
            "QT_QPA_PLATFORM": "xcb",
            # The test hook's autosave period, so that the session need not wait a minute.
            "VERBEXA_TEST_AUTOSAVE_EVERY_MS": os.environ.get("E2E_AUTOSAVE", "1000"),
            # The OpenGL view does not always draw the first frame of paused media on this virtual
            # display (it appears once playback starts); the software view always does. E2E_VIDEO=
            # opengl runs the session on the OpenGL view.
            "VERBEXA_VIDEO": os.environ.get("E2E_VIDEO", "software"),
        })
        # The leaks of the audio output and OpenGL libraries that a real display loads.
        # Leaks from libraries unloaded before the exit cannot be named; they leave the exit status
        # alone, and own_leaks() looks for leaks of the program's own code in the report instead.
        env["LSAN_OPTIONS"] = "exitcode=0:suppressions=%s" % os.path.join(
            os.path.dirname(os.path.abspath(__file__)), "session-lsan.supp")
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        env.update(extra_env or {})
        return env

    def program_ended(self):
        return self.program is None or self.program.poll() is not None

    def wait_program_end(self, timeout=PATIENCE):
        try:
            self.program.wait(timeout)
        except subprocess.TimeoutExpired:
            raise StepFailed("the program did not end")
        self.program_output.close()
        return self.program.returncode

    def kill_program(self):
        if self.program and self.program.poll() is None:
            self.program.send_signal(signal.SIGKILL)
            self.program.wait(PATIENCE)
        if self.program_output:
            self.program_output.close()

    def close(self):
        """Ends what the run started: the program, the clipboard holder and the X server."""
        self.kill_program()
        if self.clipboard:
            self.clipboard.kill()
            self.clipboard.wait(PATIENCE)
        if self.xserver:
            self.xserver.terminate()
            self.xserver.wait(PATIENCE)

    def own_leaks(self):
        """The leak reports of this run that pass through the program's own sources."""
        path = os.path.join(self.work, "program-%d.txt" % self.runs)
        text = open(path, errors="replace").read() if os.path.exists(path) else ""
        reports = re.split(r"\n(?=(?:Direct|Indirect) leak of)", text)
        return [r for r in reports[1:] if re.search(r"/(src|app)/[^ ]+\.(cpp|h):", r.split("\n\n")[0])]

    def log(self):
        parts = []
        for run in range(1, self.runs + 1):
            path = os.path.join(self.work, "program-%d.txt" % run)
            if os.path.exists(path):
                parts.append("---- the program's output, run %d ----\n" % run + open(path, errors="replace").read())
        path = os.path.join(self.settings, "verbexa_log.txt")
        if os.path.exists(path):
            parts.append("---- verbexa_log.txt ----\n" + open(path, errors="replace").read())
        return "\n".join(parts)

    # ---- waiting ----

    def wait_until(self, what, test, timeout=PATIENCE):
        deadline = time.monotonic() + timeout
        while True:
            if self.program_ended() and self.program is not None:
                raise StepFailed("the program ended (status %s) while waiting for %s"
                                 % (self.program.returncode, what))
            value = test()
            if value:
                return value
            if time.monotonic() > deadline:
                raise StepFailed("timed out waiting for " + what)
            time.sleep(0.05)

    def wait_window(self, name, other_than=()):
        return self.wait_until("a window named %r" % name,
                               lambda: next((w for w in self.windows(name) if w not in other_than), None))

    def all_windows(self):
        out = self.xdo("search", "--onlyvisible", "--name", "", check=False)
        return set(line for line in out.split() if line)

    def new_window(self, what, action):
        """The window that action brings up (named, visible, and not there before)."""
        before = self.all_windows()
        action()
        found = self.wait_until(what, lambda: next(
            (w for w in self.all_windows() - before if self.window_name(w)), None))
        return found

    def pixel(self, x, y):
        return tuple(self.grab((x, y, 1, 1))[2])

    def click(self, x, y):
        self.xdo("mousemove", "--sync", str(x), str(y))
        self.xdo("click", "1")

    def stopped(self, area):
        """Whether area stays the same for half a second."""
        first = self.grab(area)
        time.sleep(0.5)
        return self.grab(area) == first

    def find_colour(self, area, wanted):
        """The middle of the pixels in area that wanted accepts, or None."""
        w, h, data = self.grab(area)
        xs, ys = [], []
        for row in range(h):
            for column in range(w):
                i = (row * w + column) * 3
                if wanted(data[i], data[i + 1], data[i + 2]):
                    xs.append(column)
                    ys.append(row)
        if not xs:
            return None
        return area[0] + (min(xs) + max(xs)) // 2, area[1] + (min(ys) + max(ys)) // 2

    def backup_holding(self, words):
        for folder, _, files in os.walk(self.home):
            for name in files:
                path = os.path.join(folder, name)
                try:
                    if words in transcript_of(path):
                        return path
                except (OSError, ValueError):
                    pass
        return None

    def answer_file_dialog(self, dialog, path):
        """Types path into a file dialog and presses Return, again if the dialog stays up (its
        completer can take keys while the folder is still being read)."""
        name = self.window_name(dialog)
        self.wait_until("the file dialog to be drawn", lambda: self.stopped(self.geometry(dialog)))
        for attempt in range(3):
            self.focus(dialog)
            # Pasted whole: the completer's list, which pops up as a path is typed, takes the
            # keys that follow it when no window manager runs.
            self.set_clipboard(path)
            self.key("ctrl+a")
            self.key("ctrl+v")
            self.key("Return")
            try:
                self.wait_until("the file dialog to close", lambda: self.gone(name), 10)
                return
            except StepFailed:
                if attempt == 2:
                    raise

    def set_clipboard(self, text):
        if self.clipboard:
            self.clipboard.kill()
            self.clipboard.wait(PATIENCE)
        # xclip stays to serve the clipboard until the next text replaces it.
        self.clipboard = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard"], env=self.xenv(),
                                          stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL)
        self.clipboard.stdin.write(text.encode())
        self.clipboard.stdin.close()
        self.wait_until("the clipboard to hold the path", lambda: subprocess.run(
            ["xclip", "-o", "-selection", "clipboard"], env=self.xenv(), capture_output=True,
            timeout=PATIENCE).stdout == text.encode())

    def gone(self, name):
        """Whether no window named name shows for a moment (a search can miss a window that is
        still there while another one comes or goes)."""
        for _ in range(3):
            if self.windows("^%s$" % posix_escape(name)):
                return False
            time.sleep(0.1)
        return True

    def focus(self, window, title=None):
        """Raises the window and gives it the keyboard, by its X id, and waits until the X server
        has the focus there: a window that the program activates as another closes (the parent of
        a dialog) can take the focus back a moment later on a busy machine. With title (a regular
        expression) the window must be showing under it, so that keys never go to a window that
        took its place."""
        def focused():
            if title is not None and not re.search(title, self.window_name(window)):
                return False
            self.xdo("windowraise", window, check=False)
            self.xdo("windowfocus", "--sync", window, check=False)
            return self.xdo("getwindowfocus", check=False) == window
        what = "window %s%s to have the keyboard" % (window, " (%s)" % title if title else "")
        self.wait_until(what, focused)

    def keys_to(self, window, title, *keys):
        """The keys, sent once window (with title) has the keyboard."""
        self.focus(window, title)
        self.key(*keys)

    def key(self, *keys):
        self.xdo("key", "--clearmodifiers", "--delay", "30", *keys)

    def choose_export_format(self, name):
        """Opens File > Export and picks the format called name, by keys as a user without a mouse
        would: the File menu by its mnemonic, up past the menu's last items to Export, into its
        submenu and down to the format."""
        self.key("alt+f")
        self.key(*["Up"] * FILE_MENU_ROWS_BELOW_EXPORT, "Right")
        self.key(*["Down"] * EXPORT_FORMATS.index(name), "Return")

    def type(self, text):
        self.xdo("type", "--clearmodifiers", "--delay", "20", text)

    def output(self):
        """What the program of this run has written so far."""
        self.program_output.flush()
        path = os.path.join(self.work, "program-%d.txt" % self.runs)
        return open(path, errors="replace").read() if os.path.exists(path) else ""

    def palette_keys(self, command):
        """The keys that the Shortcuts palette names for the command whose name begins so, as
        the program reported the palette's rows."""
        rows = re.findall(r"Verbexa: Shortcuts palette row: (.*)\t(.*)", self.output())
        for name, keys in rows:
            if name.startswith(command):
                return keys
        raise StepFailed("the Shortcuts palette has no row for %r: %r" % (command, rows))


def as_from_a_terminal():
    """The program's signals as a terminal starts it, whatever started this script: a shell that
    runs it as a background job has it ignore SIGINT, nohup SIGHUP, and the program keeps that."""
    for sig in (signal.SIGINT, signal.SIGHUP, signal.SIGTERM):
        signal.signal(sig, signal.SIG_DFL)


# The names of keys that Qt gives (as the palettes show them), as xdotool calls them.
MODIFIER_KEYS = {"Ctrl": "ctrl", "Alt": "alt", "Shift": "shift", "Super": "super", "Meta": "super"}
NAMED_KEYS = {"Tab": "Tab", "Backtab": "ISO_Left_Tab", "Space": "space", "Esc": "Escape", "Return": "Return",
              "Enter": "KP_Enter", "Backspace": "BackSpace", "Del": "Delete", "Ins": "Insert", "PgUp": "Prior",
              "PgDown": "Next", "[": "bracketleft", "]": "bracketright", ";": "semicolon", "'": "apostrophe",
              ",": "comma", ".": "period", "/": "slash", "\\": "backslash", "-": "minus", "=": "equal",
              "`": "grave", "+": "plus"}


def xdotool_keys(text):
    """The xdotool key combination for a key text such as "Ctrl+Shift+Left"."""
    parts = text.split("+")
    if text.endswith("+"):
        parts = parts[:-2] + ["+"]
    *modifiers, key = parts
    unknown = [m for m in modifiers if m not in MODIFIER_KEYS]
    if unknown or not key:
        raise StepFailed("the key text %r names keys a Linux keyboard does not have" % text)
    if len(key) == 1 and key.isalpha():
        key = key.lower()
    return "+".join([MODIFIER_KEYS[m] for m in modifiers] + [NAMED_KEYS.get(key, key)])


# The File menu's rows from Export down to Quit, counted upwards from the first row (the menu wraps):
# Quit, Print, Page Setup, Export.
FILE_MENU_ROWS_BELOW_EXPORT = 4
# The export submenu's formats in their order (separators are passed over by the keys).
EXPORT_FORMATS = ["HTML", "Plain Text", "Tab-delimited Text", "XML", "Final Cut Pro 7 XML",
                  "Spruce STL", "SubRip", "WebVTT"]
# The export wizard's height on the page of a format without options.
SUBRIP_WIZARD_HEIGHT = 271
SRT_CUE = re.compile(r"(\d+)\r?\n(\d\d):(\d\d):(\d\d),(\d\d\d) --> (\d\d):(\d\d):(\d\d),(\d\d\d)\r?\n(.*)")


def check_subtitles(path, start, end):
    """The SubRip file reads in ffmpeg as one cue of the words between the two timecodes, from the
    first timecode's time to the second's."""
    result = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "srt", "-"],
                            capture_output=True, text=True, timeout=PATIENCE)
    if result.returncode != 0:
        raise StepFailed("ffmpeg does not read the exported subtitles (status %d): %s\n%s"
                         % (result.returncode, result.stderr.strip(), open(path, errors="replace").read()))
    cues = SRT_CUE.findall(result.stdout)
    if len(cues) != 1 or cues[0][-1].strip() != "More words.":
        raise StepFailed("ffmpeg reads the exported subtitles as %r" % result.stdout)
    parts = [int(p) for p in cues[0][1:9]]
    times = [h * 3600 + m * 60 + s + ms / 1000 for h, m, s, ms in (parts[:4], parts[4:])]
    for got, wanted in zip(times, (start, end)):
        if abs(got - wanted) > 0.002:
            raise StepFailed("the exported cue runs %.3f-%.3f s, not %.3f-%.3f s" % (*times, start, end))


def make_video(path, duration=30):
    """duration seconds of 640x360 video whose frames show their time, with a tone."""
    font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
    video = ("color=c=0x203040:s=640x360:r=25:d=%d," % duration +
             "drawtext=fontfile=%s:fontsize=64:fontcolor=white:x=40:y=140:"
             "text='%%{pts\\:hms}  %%{frame_num}'" % font)
    result = subprocess.run(
        ["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", video,
         "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=%d" % duration,
         "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-g", "25",
         "-c:a", "aac", "-shortest", path],
        capture_output=True, text=True, timeout=120)
    if result.returncode != 0:
        raise StepFailed("ffmpeg could not make the video: " + result.stderr)


def is_blue(rgb):
    r, g, b = rgb
    return b > 180 and r < 100 and g < 100


def is_video(rgb):
    """The video's own background colour (0x203040), as the pane draws it."""
    return all(abs(a - b) < 24 for a, b in zip(rgb, (0x20, 0x30, 0x40)))


def posix_escape(text):
    """text as a POSIX regular expression that matches only itself."""
    return re.sub(r"([.^$*+?()\[\]{}|\\])", r"\\\1", text)


def is_timecode_blue(r, g, b):
    return b > 120 and r < 60 and g < 60


TIMECODE = re.compile(r"\[(\d\d):(\d\d):(\d\d)\.(\d\d)\]")


def seconds(parts, fps=30):
    hours, minutes, secs, frames = (int(p) for p in parts)
    return hours * 3600 + minutes * 60 + secs + frames / fps


def transcript_of(path):
    """The text line of a document file."""
    with open(path, "rb") as f:
        for line in f.read().decode("utf-8", errors="replace").splitlines():
            if line.startswith("text="):
                return line[len("text="):]
    return ""


def window_with_video(s, title):
    """The window of that title (a regular expression), by its X id, once it shows the video: a new
    document with media opens a window of its own. The media pane's picture is blue while no media
    is chosen or it loads, then the video. The window is raised first, so that the pixel read is
    its own and not one of a window over it."""
    for candidate in s.windows(title):
        s.xdo("windowraise", candidate, check=False)
        left, top, _, _ = s.geometry(candidate)
        if is_video(s.pixel(left + 21, top + 63)):
            return candidate
    return None


def transient_for(s, window):
    """The X id of the window that window (a dialog) belongs to, or None."""
    out = subprocess.run(["xprop", "-id", window, "WM_TRANSIENT_FOR"], env=s.xenv(), capture_output=True,
                         text=True, timeout=PATIENCE).stdout
    found = re.search(r"window id # (0x[0-9a-f]+)", out)
    return str(int(found.group(1), 16)) if found else None


def open_export_wizard(s, window, title, format_name):
    """The export wizard for the window (by its X id and title), opened through File > Export by
    keys; a wizard that opened for another window is cancelled and the keys sent again."""
    for attempt in range(3):
        s.focus(window, title)
        before = s.all_windows()
        s.choose_export_format(format_name)
        # The menus' own popup windows come and go on the way.
        wizard = s.wait_until("the export wizard", lambda: next(
            (w for w in s.all_windows() - before if s.window_name(w) == "Export Settings"), None))
        # A dialog without a parent window belongs to the program's hidden leader window: only a
        # shown owner tells which window the wizard came from.
        owner = transient_for(s, wizard)
        if owner in (None, window) or owner not in s.all_windows():
            return wizard
        print("session: the export wizard opened for window %s (%s), not %s; again"
              % (owner, s.window_name(owner), window), flush=True)
        s.focus(wizard)
        s.key("Escape")
        s.wait_until("the export wizard to close", lambda: s.gone("Export Settings"))
    raise StepFailed("the export wizard opened for another window each time")


def exported_text(home):
    """A plain text file that an export put in the home folder or in its Desktop or Downloads."""
    for folder in (os.path.join(home, "Desktop"), os.path.join(home, "Downloads"), home):
        if os.path.isdir(folder):
            for name in sorted(os.listdir(folder)):
                path = os.path.join(folder, name)
                if name.endswith(".txt") and os.path.isfile(path) and os.path.getsize(path):
                    return path
    return None


def open_video_window(s, first, video):
    """A new document with the video (Ctrl+Shift+N in the first window, the file chosen in its
    dialog), its text clicked into: the window, its place and the clock's area."""
    chooser = s.new_window("the media file dialog", lambda: s.keys_to(first, "^untitled$", "ctrl+shift+n"))
    s.answer_file_dialog(chooser, video)
    window = s.wait_until("the new window showing the video", lambda: window_with_video(s, "^untitled 2"))
    x, y, _, _ = s.geometry(window)
    clock = (x + 36, y + 185, 170, 26)
    s.focus(window, "^untitled 2")
    s.click(x + 600, y + 400)
    return window, x, y, clock


def first_start(s, video):
    """A new user's first start, on a fresh home: the welcome assistant, left by keys; a document
    with the video; Skip Back by the keys that the Shortcuts palette names; the first export, to the
    target the export wizard offers."""
    s.begin("0: a first start on a fresh home shows the welcome assistant, which keys leave")
    s.use_home("fresh-home")
    s.start_program(extra_env={"VERBEXA_TEST_REPORT_SHORTCUTS": "1"})
    welcome = s.wait_window("^Welcome to Verbexa$")
    s.wait_until("the welcome assistant to be drawn", lambda: s.stopped(s.geometry(welcome)))
    s.screenshot("0-welcome")
    # The assistant has no default or cancel button (Return and Escape do nothing there): the space
    # bar presses the button that has the focus as it opens, Close. The window goes once the
    # start-up has made the windows that follow it.
    s.focus(welcome, "^Welcome to Verbexa$")
    s.key("space")
    s.wait_until("the welcome assistant to close after the space bar", lambda: s.gone("Welcome to Verbexa"))
    first = s.wait_window("^untitled")
    settings = open(os.path.join(s.settings, "settings.json"), errors="replace").read()
    if not re.search(r'"first\.time\.user"\s*:\s*false', settings):
        raise StepFailed("leaving the welcome assistant did not end the first run: %s" % settings)
    s.screenshot("0-start")

    s.begin("0: a document with the video; Skip Back by the keys the Shortcuts palette names")
    def palette_keys():
        try:
            return s.palette_keys("Skip Back")
        except StepFailed:
            return None
    skip_back = xdotool_keys(s.wait_until("the Shortcuts palette's rows", palette_keys))
    window, x, y, clock = open_video_window(s, first, video)
    s.type("[00:00:20.00] First start. ")
    spot = s.wait_until("the coloured timecode in the transcript",
                        lambda: s.find_colour((x + 250, y + 50, 760, 30), is_timecode_blue))
    still = s.grab(clock)
    s.click(*spot)
    s.wait_until("the clock to settle at the clicked time", lambda: s.grab(clock) != still and s.stopped(clock))
    clicked = s.grab(clock)
    s.key(skip_back)
    s.wait_until("the clock to go back after %s (Skip Back)" % skip_back,
                 lambda: s.grab(clock) != clicked and s.stopped(clock))
    s.key("End")
    s.key("ctrl+semicolon")
    s.type(" After skipping back.")
    s.screenshot("0-skipped")

    s.begin("0: the first export goes to the target the export wizard offers")
    wizard = open_export_wizard(s, window, "^untitled 2", "Plain Text")
    s.wait_until("the export wizard to be drawn", lambda: s.stopped(s.geometry(wizard)))
    s.screenshot("0-wizard")
    # Export is the wizard's default button; its target is left as offered.
    s.focus(wizard, "^Export Settings$")
    s.key("Return")
    s.wait_until("the export wizard to close", lambda: s.gone("Export Settings"))
    exported = s.wait_until("the exported text in the home folder", lambda: exported_text(s.home))
    s.screenshot("0-exported")
    text = open(exported, encoding="utf-8", errors="replace").read()
    times = [seconds(t) for t in TIMECODE.findall(text)]
    if "First start." not in text or "After skipping back." not in text or len(times) != 2:
        raise StepFailed("the exported text %s is %r" % (exported, text))
    if abs(times[0] - 20) > 0.001 or abs(times[1] - 12) > 0.1:
        raise StepFailed("Skip Back went from %.3f s to %.3f s, not to 12 s" % tuple(times))
    s.kill_program()
    s.use_home("home")


def session(s):
    video = os.path.join(s.documents, "clip.mp4")
    document = os.path.join(s.documents, "session.verdoc")
    recovered = os.path.join(s.documents, "recovered.verdoc")
    subtitles = os.path.join(s.documents, "out.srt")
    make_video(video)
    first_start(s, video)

    s.begin("1: the program starts with one untitled window")
    s.seed_settings()
    s.start_program()
    first = s.wait_window("^untitled")
    s.screenshot("1-start")

    s.begin("2: a new document with the video; play, type, insert the time, type, pause")
    window, x, y, clock = open_video_window(s, first, video)
    s.screenshot("2-media")
    still = s.grab(clock)
    s.key("Tab")
    s.wait_until("the clock to run after the play shortcut", lambda: s.grab(clock) != still)
    s.type("Hello from the session. ")
    s.key("ctrl+semicolon")
    s.type(" More words.")
    s.key("Tab")
    s.wait_until("the clock to stop after the pause shortcut", lambda: s.stopped(clock))
    s.screenshot("2-typed")

    s.begin("3: clicking the timecode puts the player at its time")
    spot = s.wait_until("the coloured timecode in the transcript",
                        lambda: s.find_colour((x + 250, y + 50, 760, 30), is_timecode_blue))
    s.click(*spot)
    s.wait_until("the clock to settle after the click", lambda: s.grab(clock) != still and s.stopped(clock))
    # The program's own time at the caret (the end of the text) tells where the player is.
    s.key("End")
    s.key("ctrl+semicolon")
    s.screenshot("3-clicked")

    s.begin("4: save with Ctrl+S through the save dialog, quit with Ctrl+Q")
    saver = s.new_window("the save dialog", lambda: s.keys_to(window, "^untitled 2", "ctrl+s"))
    s.answer_file_dialog(saver, document)
    s.wait_until("the saved document", lambda: os.path.exists(document))
    s.wait_until("the window titled after its document", lambda: s.windows("^session"))
    s.screenshot("4-saved")
    text = transcript_of(document)
    times = TIMECODE.findall(text)
    if not text.startswith("Hello from the session. [") or " More words." not in text or len(times) != 2:
        raise StepFailed("the saved transcript is %r" % text)
    clicked, reported = (seconds(t) for t in times)
    if abs(clicked - reported) > 1.0 / 25 + 1.0 / 30:
        raise StepFailed("the player went to %.3f s, not the clicked %.3f s" % (reported, clicked))
    # The player lands on the clicked frame, so that timecode most often reads as the clicked one,
    # and a caption that ends where it starts is refused by the export. The words get an end of
    # their own: the last timecode gives way to one taken after playing on, saved again.
    window = s.wait_window("^session")
    s.focus(window, "^session")
    s.key("ctrl+End")
    for _ in range(len(text) - text.rindex("[")):
        s.key("BackSpace")
    still = s.grab(clock)
    s.key("Tab")
    s.wait_until("the clock to run after the play shortcut", lambda: s.grab(clock) != still)
    s.key("Tab")
    s.wait_until("the clock to stop after the pause shortcut", lambda: s.stopped(clock))
    s.key("ctrl+semicolon")
    s.key("ctrl+s")
    played_on = s.wait_until("the document saved with its later timecode",
                             lambda: (lambda t: t if t != text else None)(transcript_of(document)))
    times = TIMECODE.findall(played_on)
    if not played_on.startswith(text[:text.rindex("[")]) or len(times) != 2 or seconds(times[1]) <= clicked:
        raise StepFailed("the transcript saved after playing on is %r" % played_on)
    text, reported = played_on, seconds(times[1])
    s.focus(window, "^session")
    s.key("ctrl+q")
    if s.wait_program_end() != 0:
        raise StepFailed("the program ended with status %d" % s.program.returncode)
    if s.own_leaks():
        raise StepFailed("the program leaked memory at its exit")

    s.begin("5: the next start brings the window back with its text and media")
    s.start_program()
    window = s.wait_window("^session")
    # The window is shown before the saved layout puts it back where it stood: where it is is
    # read again while waiting.
    def media_open():
        left, top, _, _ = s.geometry(window)
        # The pane leaves its blue "no media" and "loading" pictures once the media is open (its
        # picture stays black until the player draws a frame).
        return not is_blue(s.pixel(left + 21, top + 63)) and not is_blue(s.pixel(left + 120, top + 150))
    s.wait_until("the media open in the media pane", media_open)
    def timecode_shown():
        left, top, _, _ = s.geometry(window)
        return s.find_colour((left + 250, top + 50, 760, 30), is_timecode_blue)
    s.wait_until("the coloured timecode in the transcript", timecode_shown)
    x, y, _, _ = s.geometry(window)
    s.screenshot("5-back")

    s.begin("5: export SubRip through File > Export, its wizard and the save dialog")
    wizard = open_export_wizard(s, window, "^session", "SubRip")
    s.wait_until("the export wizard to be drawn", lambda: s.stopped(s.geometry(wizard)))
    wx, wy, _, wh = s.geometry(wizard)
    # The wizard shortens itself to the chosen format's page; its bottom controls keep their
    # distance to its bottom edge. Another format's page would leave it at another height.
    if wh != SUBRIP_WIZARD_HEIGHT:
        raise StepFailed("the export wizard is %d pixels high, not the SubRip page's %d"
                         % (wh, SUBRIP_WIZARD_HEIGHT))
    s.screenshot("5-wizard")
    chooser = s.new_window("the export destination dialog", lambda: s.click(wx + 580, wy + wh - 124))
    s.answer_file_dialog(chooser, subtitles)
    # Export is the wizard's default button.
    s.focus(wizard, "^Export Settings$")
    s.key("Return")
    s.wait_until("the export wizard to close", lambda: s.gone("Export Settings"))
    s.wait_until("the exported subtitles", lambda: os.path.exists(subtitles) and os.path.getsize(subtitles))
    s.screenshot("5-exported")
    check_subtitles(subtitles, clicked, reported)

    s.begin("6: unsaved typing, an autosave, a kill; the recovery window gives the text back")
    s.focus(window, "^session")
    s.click(x + 600, y + 400)
    s.key("ctrl+End")
    s.type(" Typed after saving.")
    s.wait_until("an autosaved backup", lambda: s.backup_holding("Typed after saving."))
    s.screenshot("6-autosaved")
    s.program.send_signal(signal.SIGKILL)
    s.wait_program_end()
    s.start_program()
    backups = s.wait_window("^Verbexa Backups$")
    bx, by, _, _ = s.geometry(backups)
    s.screenshot("6-backups")
    s.click(bx + 120, by + 117)
    saver = s.new_window("the recovery's save dialog", lambda: s.click(bx + 464, by + 237))
    s.answer_file_dialog(saver, recovered)
    s.wait_until("the recovered document", lambda: os.path.exists(recovered))
    s.screenshot("6-recovered")
    expected = text + " Typed after saving."
    got = s.wait_until("the recovered text", lambda: transcript_of(recovered) if os.path.getsize(recovered) else None)
    if got != expected:
        raise StepFailed("the recovered transcript is %r, not %r" % (got, expected))


def main():
    if tools_missing("session", ("Xvfb", "xdotool", "xclip", "xprop", "ffmpeg")):
        return 1
    os.makedirs(OUTPUT, exist_ok=True)
    # On a heavily loaded machine a step now and then misses its time-out; a second whole session
    # tells such a miss from a fault, which fails both. The first failure is printed either way.
    attempts = int(os.environ.get("E2E_ATTEMPTS", "2"))
    for attempt in range(1, attempts + 1):
        if run_session() == 0:
            return 0
        if attempt < attempts:
            print("session: attempt %d failed; running the whole session again" % attempt,
                  file=sys.stderr, flush=True)
    return 1


def run_session():
    return run_steps("session", session)


def tools_missing(name, tools):
    """Says which of the tools a run needs is not installed; True when one is missing."""
    for tool in tools:
        if shutil.which(tool) is None:
            print("%s: %s is missing (scripts/setup installs it)" % (name, tool), file=sys.stderr)
            return True
    return False


def run_steps(name, steps):
    """Runs the steps on a session of their own, under an X server of its own, in a work folder that
    goes afterwards; prints the outcome and answers the exit status."""
    work = tempfile.mkdtemp(prefix="verbexa-%s-" % name, dir=os.environ.get("TMPDIR"))
    s = Session(work)
    started = time.monotonic()
    try:
        s.start_xserver()
        steps(s)
        s.begin("finished")
        print("%s: every step passed in %.1f s" % (name, time.monotonic() - started), flush=True)
        return 0
    except (StepFailed, subprocess.TimeoutExpired, OSError) as failure:
        if s.display:
            s.screenshot("failed")
        print("%s: step %s FAILED: %s" % (name, s.step, failure), file=sys.stderr)
        print(s.log(), file=sys.stderr)
        return 1
    finally:
        s.close()
        shutil.rmtree(work, ignore_errors=True)

if __name__ == "__main__":
    sys.exit(main())
