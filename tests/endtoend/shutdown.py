#!/usr/bin/env python3
"""A shutdown or a logout with unsaved typing, with the real program under a virtual X server.

Real key presses come from xdotool; the program runs with a private home folder and without its test
autosave, so that what is typed is in no backup yet. A shutdown (SIGTERM), a closed session
(SIGHUP) or Ctrl+C in the terminal that started the program (SIGINT) must leave the typing in a
backup, also while a dialog is open, and the next start must offer it in the backups window.

    shutdown.py PROGRAM OUTPUT_FOLDER
"""
import os
import signal
import sys

from session import StepFailed, run_steps, tools_missing


def shutdown_with_unsaved_typing(s, sig, dialog_open=False):
    name = signal.Signals(sig).name
    words = "Typed just before the %s." % name
    s.use_home("home-" + name + ("-dialog" if dialog_open else ""))
    if dialog_open:
        name += " with a dialog open"
    os.makedirs(s.settings)
    s.seed_settings()

    s.begin("%s: typing in the untitled window, and no autosave since" % name)
    # A test period of 0 leaves the program's own autosave, which waits at least a minute.
    s.start_program(extra_env={"VERBEXA_TEST_AUTOSAVE_EVERY_MS": "0"})
    window = s.wait_window("^untitled")
    x, y, _, _ = s.geometry(window)
    s.focus(window)
    s.click(x + 600, y + 400)
    s.type(words)
    # The keys reach the program in order: once the media dialog that the last key opens is up,
    # every word has been typed into the transcript.
    chooser = s.new_window("the media file dialog", lambda: s.key("ctrl+shift+n"))
    title = s.window_name(chooser)
    if not dialog_open:
        s.key("Escape")
        s.wait_until("the media file dialog to close", lambda: s.gone(title))
    if s.backup_holding(words):
        raise StepFailed("the typing is in a backup before the %s" % name)

    s.begin("%s: the program backs up the typing and quits" % name)
    s.program.send_signal(sig)
    status = s.wait_program_end()
    if status != 0:
        raise StepFailed("the program ended with status %s after %s" % (status, name))
    if not s.backup_holding(words):
        raise StepFailed("no backup holds the typing after %s" % name)

    s.begin("%s: the next start offers the backup" % name)
    s.start_program()
    s.wait_window("^Verbexa Backups$")
    s.screenshot("shutdown-%s-backups" % name.replace(" ", "-"))
    s.kill_program()


def shutdowns(s):
    for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        shutdown_with_unsaved_typing(s, sig)
    # A shutdown does not wait for the user to close a dialog either.
    shutdown_with_unsaved_typing(s, signal.SIGTERM, dialog_open=True)


def main():
    if tools_missing("shutdown", ("Xvfb", "xdotool", "ffmpeg")):
        return 1
    return run_steps("shutdown", shutdowns)

if __name__ == "__main__":
    sys.exit(main())
