#!/usr/bin/env python3
"""Ctrl+Q from each of the program's windows, with the real program under a virtual X server.

Real key presses come from xdotool. Each run opens one window of the program (a modal dialog, a
palette, a window of its own) and presses Ctrl+Q in it: the program must quit with status 0, and
with unsaved typing it must first ask about it, over the window, and stay when the user cancels.

    quit.py PROGRAM OUTPUT_FOLDER
"""
import os
import re
import sys

from session import StepFailed, posix_escape, run_steps, tools_missing

# The windows: a name for the step, the menu items that open it (chosen by the test hook once the
# start-up is complete) or the keys that open it from the transcript window, and its title.
WINDOWS = [
    ("Find and Replace", None, "ctrl+f", "Find and Replace"),
    ("Preferences", None, "ctrl+comma", "Verbexa Preferences"),
    ("Select Media Source", None, "ctrl+d", "Select Media Source"),
    ("Edit Shortcuts", "MediaEditShortcuts", None, "Edit Shortcuts and Snippets"),
    ("Word Count", "TranscriptWordCount", None, "Word Count"),
    ("Transcript Settings", "TranscriptSettings", None, "Transcript Settings"),
    ("About", "AppleAbout", None, "About Verbexa"),
    ("Tips", "WindowShowTips", None, "Verbexa Tips"),
    ("Status", "WindowShowStatus", None, "Verbexa Status"),
    ("Backups", "WindowShowBackups", None, "Verbexa Backups"),
    ("Snippets", "WindowShowSnippets", None, "Snippets"),
    ("Shortcuts", "WindowShowQuickRef", None, "Shortcuts"),
]


def fresh_home(s, name):
    """A home folder of its own for the run, with the settings of a user who has been here before."""
    s.use_home("home-" + re.sub(r"\W+", "-", name))
    os.makedirs(s.settings)
    s.seed_settings()


def open_window(s, name, items, keys, title):
    fresh_home(s, name)
    s.begin("%s: the window is open" % name)
    extra = {"VERBEXA_TEST_CHOOSE_WHEN_STARTED": items} if items else {}
    s.start_program(extra_env=extra)
    transcript = s.wait_window("^untitled")
    if keys:
        s.keys_to(transcript, "^untitled", keys)
    window = s.wait_window("^%s$" % posix_escape(title))
    return transcript, window


def quit_from(s, name, items, keys, title):
    _, window = open_window(s, name, items, keys, title)
    s.begin("%s: Ctrl+Q there quits" % name)
    s.keys_to(window, "^%s$" % posix_escape(title), "ctrl+q")
    status = s.wait_program_end()
    if status != 0:
        raise StepFailed("the program ended with status %s" % status)


def quit_with_unsaved_typing(s):
    """Find and Replace over a transcript with unsaved typing: the question comes over it, Cancel
    keeps everything open, Don't Save quits."""
    name = "Find and Replace over unsaved typing"
    fresh_home(s, "unsaved")
    s.begin("%s: typing, then the window" % name)
    s.start_program(extra_env={"VERBEXA_TEST_AUTOSAVE_EVERY_MS": "0"})
    transcript = s.wait_window("^untitled")
    x, y, _, _ = s.geometry(transcript)
    s.focus(transcript)
    s.click(x + 600, y + 400)
    s.type("Unsaved words.")
    s.key("ctrl+f")
    find = s.wait_window("^Find and Replace$")

    s.begin("%s: Ctrl+Q asks, and Cancel keeps the program and the window" % name)
    s.keys_to(find, "^Find and Replace$", "ctrl+q")
    question = s.wait_window("^There Are Unsaved Changes$")
    s.keys_to(question, "^There Are Unsaved Changes$", "Escape")
    s.wait_until("the question to close", lambda: s.gone("There Are Unsaved Changes"))
    if s.program_ended() or not s.windows("^Find and Replace$"):
        raise StepFailed("Cancel did not keep the program and its window")

    s.begin("%s: Ctrl+Q again, and Don't Save quits" % name)
    s.keys_to(find, "^Find and Replace$", "ctrl+q")
    question = s.wait_window("^There Are Unsaved Changes$")
    s.keys_to(question, "^There Are Unsaved Changes$", "alt+d")
    status = s.wait_program_end()
    if status != 0:
        raise StepFailed("the program ended with status %s" % status)


def quits(s):
    for window in WINDOWS:
        quit_from(s, *window)
    quit_with_unsaved_typing(s)


def main():
    if tools_missing("quit", ("Xvfb", "xdotool")):
        return 1
    return run_steps("quit", quits)

if __name__ == "__main__":
    sys.exit(main())
