"""What Orca, Debian's screen reader, says of the running program, read from its own debug log.

    orca_speech.py DORVANE_BINARY WORK_FOLDER

Starts Orca with its settings in WORK_FOLDER (speech on, no synthesizer: what it would say still
goes to the log as SPEECH OUTPUT lines), then the program in M:\\Music, and presses the keys a
user would: over to the drive box and through the drives, into the run log, List One and List
All with Alt, back to the run log. Each step checks what Orca said after its keys.
"""
import json
import os
import re
import subprocess
import sys
import threading
import time
import tty

dorvane, work = sys.argv[1], sys.argv[2]
failures = []
# "SPEECH OUTPUT: 'what is said'{voice}" for speech, "SPEECH OUTPUT: 'key name ' {voice}" for a
# key's echo; a voice other than the default is named before its settings.
speech_line = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '(.*)'( voice=\w+)?( ?)\{.*\}$")


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)


class OrcaLog:
    """The SPEECH OUTPUT lines of Orca's debug output, read as Orca writes them.

    Orca writes its debug file through a buffer that is flushed line by line only on a terminal,
    so the file it is given is a pseudo-terminal, which a thread drains while Orca runs."""

    def __init__(self):
        self.master, slave = os.openpty()
        tty.setraw(slave)
        self.path = os.ttyname(slave)
        self.slave = slave
        self.lines = []
        self.read = 0
        self.lock = threading.Lock()
        threading.Thread(target=self._drain, daemon=True).start()

    def _drain(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return
            if not chunk:
                return
            pending += chunk
            *complete, pending = pending.split(b"\n")
            with self.lock:
                self.lines.extend(line.decode("utf-8", "replace").rstrip("\r") for line in complete)

    def new_lines(self):
        """(seconds of the day, text, whether a key's echo) of each line spoken since the last call."""
        with self.lock:
            complete = self.lines[self.read:]
            self.read = len(self.lines)
        spoken = []
        for line in complete:
            found = speech_line.match(line)
            if not found:
                continue
            hours, minutes, seconds, text, _, echo = found.groups()
            spoken.append((int(hours) * 3600 + int(minutes) * 60 + float(seconds), text, bool(echo)))
        return spoken

    def speech_after(self, action, quiet=0.8, longest=10.0, expect_speech=True):
        """Runs action, then collects what Orca says until it has been quiet for a while: from
        its first line (a key's echo counts) when speech is expected, else from the action."""
        self.new_lines()
        action()
        heard = []
        deadline = time.monotonic() + longest
        last = None if expect_speech else time.monotonic()
        while time.monotonic() < deadline and (last is None or time.monotonic() - last < quiet):
            lines = self.new_lines()
            if lines:
                heard.extend(lines)
                last = time.monotonic()
            time.sleep(0.05)
        return heard

    def wait_for(self, predicate, seconds=30):
        heard = []
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            heard.extend(self.new_lines())
            if predicate(texts(heard)):
                return heard
            time.sleep(0.1)
        return heard


def keys(*names):
    return lambda: subprocess.run(["xdotool", "key", "--delay", "80", *names], check=True)


def texts(heard):
    """What was said, without the keys' echoes."""
    return [text for _, text, echo in heard if not echo]


def says_a_tree_row(heard):
    return any(text.startswith("Folders") or "level " in text for text in texts(heard))


# M:\Music holds Jazz (two files) and R&B (one); C: is a second drive to move through.
for folder, files in [("Music/Jazz", ["a.mp3", "b.mp3"]), ("Music/R&B", ["c.mp3"]), ("C/Disc", [])]:
    os.makedirs(os.path.join(work, "drives", folder))
    for name in files:
        open(os.path.join(work, "drives", folder, name), "w").close()

# Orca's preferences in a folder of the test's own; no sound, no braille, no synthesizer.
preferences = os.path.join(work, "orca")
os.makedirs(preferences)
with open(os.path.join(preferences, "user-settings.conf"), "w") as settings:
    json.dump({"general": {"enableSpeech": True, "speechServerFactory": "none", "enableBraille": False,
                           "enableSound": False, "enableEchoByWord": False, "enableKeyEcho": True},
               "pronunciations": {}, "keybindings": {},
               "profiles": {"default": {"profile": ["Default", "default"]}}}, settings)

private = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"),
               XDG_DATA_HOME=os.path.join(work, "data"), XDG_CACHE_HOME=os.path.join(work, "cache"),
               XDG_RUNTIME_DIR=os.path.join(work, "runtime"), GSETTINGS_BACKEND="memory")
os.makedirs(private["XDG_RUNTIME_DIR"], mode=0o700)
log = OrcaLog()
orca = subprocess.Popen(["/usr/bin/orca", "--user-prefs", preferences, "--debug-file", log.path],
                        env=private, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
program = None
try:
    started = log.wait_for(lambda said: "Screen reader on." in said)
    check("Screen reader on." in texts(started), "Orca did not start: %s" % texts(started))

    environment = dict(private, DORVANE_DRIVES="C=%s;M=%s" % (os.path.join(work, "drives", "C"),
                                                               os.path.join(work, "drives")),
                       QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    program = subprocess.Popen([dorvane], cwd=os.path.join(work, "drives", "Music"), env=environment)
    window = []
    deadline = time.monotonic() + 30
    while not window and time.monotonic() < deadline:
        window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Dorvane by quendrix$"],
                                capture_output=True, text=True).stdout.split()
        time.sleep(0.1)
    check(bool(window), "no window captioned Dorvane by quendrix")
    if not window:
        sys.exit(1)
    subprocess.run(["xdotool", "windowfocus", "--sync", window[0]], check=True)
    opened = log.wait_for(lambda said: any(text.startswith("Folders") for text in said))
    check("Dorvane by quendrix frame." in texts(opened), "the window was announced as %s" % texts(opened))

    # The drive box says its name, then the drive chosen, as the box draws it.
    heard = texts(log.speech_after(keys("Tab", "Tab")))
    check("Drive combo box." in heard and heard[heard.index("Drive combo box.") + 1:][:1] == ["m: []"],
          "on the drive box Orca said %s" % heard)

    # Another drive and back: the tree follows, but the focus stays in the box.
    for key in ("Up", "Down"):
        heard = log.speech_after(keys(key), quiet=1.5, expect_speech=False)
        check(not says_a_tree_row(heard), "%s in the drive box announced the tree: %s" % (key, texts(heard)))

    heard = texts(log.speech_after(keys("Tab")))
    check(heard[-2:] == ["Run log read only text.", "None."], "on the run log before a walk Orca said %s" % heard)

    heard = texts(log.speech_after(keys("Tab", "Tab")))
    check(heard[-1:] == ["List One push button."], "on List One Orca said %s" % heard)

    # The end of a walk is heard at once, with its counts, the focus staying on the button.
    heard = log.speech_after(keys("alt+o"), quiet=1.5)
    pressed = [when for when, text, echo in heard if echo and text == "o "]
    told = [when for when, text, echo in heard
            if not echo and text == "notification List One finished: 2 Directories processed, 3 Files listed..."]
    check(bool(told), "after List One Orca said %s" % texts(heard))
    check(bool(pressed and told) and told[0] - pressed[0] < 1.0,
          "the end of List One was said %s after its key" % (told[0] - pressed[0] if pressed and told else None))
    check(not says_a_tree_row(heard), "List One announced the tree: %s" % texts(heard))

    # Back to the run log: the line its caret rests on is the last one the walk wrote.
    heard = texts(log.speech_after(keys("shift+Tab", "shift+Tab")))
    check(heard[-2:] == ["Run log read only text.", " --> M:\\Music\\Music.m3u."],
          "on the run log after List One Orca said %s" % heard)

    heard = texts(log.speech_after(keys("Tab", "Tab")))
    check(heard[-1:] == ["List One push button."], "back on List One Orca said %s" % heard)
    heard = log.speech_after(keys("alt+a"), quiet=1.5)
    check(any(text.startswith("notification List All finished: ") for text in texts(heard)),
          "after List All Orca said %s" % texts(heard))
    check(not says_a_tree_row(heard), "List All from List One announced the tree: %s" % texts(heard))
finally:
    if program is not None:
        program.terminate()
        program.wait(timeout=20)
    # Orca ends on SIGTERM only once its speech has drained, which with no synthesizer it may not.
    orca.terminate()
    try:
        orca.wait(timeout=5)
    except subprocess.TimeoutExpired:
        orca.kill()
        orca.wait()

sys.exit(1 if failures else 0)
