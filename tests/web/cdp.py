"""A headless Chromium driven over its DevTools protocol, with Python's standard library.

    with Chromium(profile_dir) as browser:
        page = browser.open_page(1280, 800)
        page.navigate("http://127.0.0.1:8000/")
        value = page.evaluate("window.tarn.check")

The tests reach it through browsers.py, which gives the three engines one interface.

Chromium is started with --remote-debugging-pipe: it reads NUL-terminated JSON commands
on its file descriptor 3 and writes answers and events on 4. The program is the first of
$TARN_CHROMIUM, chromium, chromium-browser, google-chrome found; --no-sandbox is passed
only when running as root (Chromium refuses to start as root without it).
"""
import fcntl
import json
import os
import queue
import shutil
import subprocess
import threading


def find_chromium():
    for name in [os.environ.get("TARN_CHROMIUM"), "chromium", "chromium-browser", "google-chrome"]:
        if name and shutil.which(name):
            return shutil.which(name)
    return None


class ProtocolError(Exception):
    pass


class Chromium:
    def __init__(self, profile_dir, extra_args=()):
        self.program = find_chromium()
        if not self.program:
            raise ProtocolError("chromium is not installed (scripts/setup --web installs it)")
        self.profile_dir = profile_dir
        self.extra_args = list(extra_args)

    def __enter__(self):
        args = [self.program, "--headless=new", "--remote-debugging-pipe",
                f"--user-data-dir={self.profile_dir}", "--no-first-run", "--disable-gpu",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--disable-default-apps", "--disable-extensions",
                "--disable-quic", "--mute-audio", "--window-size=1280,800"]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.append("--no-sandbox")
        args += self.extra_args + ["about:blank"]
        to_browser_read, self._to_browser = os.pipe()
        self._from_browser, from_browser_write = os.pipe()
        # bash hands the pipe ends to chromium as its fds 3 and 4 (first moved above
        # 9, so that the renumbering cannot overwrite one of them).
        ends = [fcntl.fcntl(fd, fcntl.F_DUPFD, 10) for fd in (to_browser_read, from_browser_write)]
        for fd in (to_browser_read, from_browser_write):
            os.close(fd)
        to_browser_read, from_browser_write = ends
        renumber = (f'exec 3<&{to_browser_read} 4>&{from_browser_write} '
                    f'{to_browser_read}<&- {from_browser_write}>&-; exec "$@"')
        self.log = open(os.path.join(self.profile_dir, "chromium.log"), "wb")
        self.process = subprocess.Popen(["bash", "-c", renumber, "bash"] + args,
                                        pass_fds=ends, stdin=subprocess.DEVNULL,
                                        stdout=self.log, stderr=subprocess.STDOUT)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self._next_id = 0
        self.pages = []
        self._answers = {}
        self._lock = threading.Lock()
        self.events = queue.Queue()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        return self

    def __exit__(self, *exc):
        try:
            self.send("Browser.close", timeout=10)
        except ProtocolError:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self._to_browser)
        self.log.close()

    def _read(self):
        buffer = b""
        while True:
            chunk = os.read(self._from_browser, 1 << 16)
            if not chunk:
                break
            buffer += chunk
            while b"\0" in buffer:
                message, buffer = buffer.split(b"\0", 1)
                data = json.loads(message)
                if "id" in data:
                    with self._lock:
                        waiter = self._answers.pop(data["id"], None)
                    if waiter:
                        waiter.put(data)
                else:
                    self.events.put(data)
        with self._lock:
            for waiter in self._answers.values():
                waiter.put({"error": {"message": "chromium closed its pipe"}})
            self._answers.clear()

    def send(self, method, params=None, session=None, timeout=60):
        with self._lock:
            self._next_id += 1
            ident = self._next_id
            waiter = queue.Queue()
            self._answers[ident] = waiter
        message = {"id": ident, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        try:
            os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        except OSError as error:
            raise ProtocolError(f"{method}: cannot write to chromium ({error})")
        try:
            answer = waiter.get(timeout=timeout)
        except queue.Empty:
            raise ProtocolError(f"{method}: no answer from chromium in {timeout} s")
        if "error" in answer:
            raise ProtocolError(f"{method}: {answer['error'].get('message')}")
        return answer.get("result", {})

    def close_pages(self):
        """Closes every page opened by open_page."""
        for page in self.pages:
            page.close()
        self.pages = []

    def open_page(self, width, height):
        target = self.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        self.send("Target.activateTarget", {"targetId": target})
        page = Page(self, session)
        page.target = target
        self.pages.append(page)
        for method in ("Page.enable", "Runtime.enable"):
            page.send(method)
        page.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
        return page


class Page:
    def __init__(self, browser, session):
        self.browser = browser
        self.session = session
        self.console = []  # the page's console lines, in order
        self.exceptions = []

    def send(self, method, params=None, timeout=60):
        return self.browser.send(method, params, self.session, timeout)

    def collect_events(self):
        while True:
            try:
                event = self.browser.events.get_nowait()
            except queue.Empty:
                return
            if event.get("sessionId") != self.session:
                continue
            params = event.get("params", {})
            if event["method"] == "Runtime.consoleAPICalled":
                self.console.append(" ".join(str(a.get("value", a.get("description", "")))
                                             for a in params.get("args", [])))
            elif event["method"] == "Runtime.exceptionThrown":
                self.exceptions.append(params["exceptionDetails"].get("exception", {})
                                       .get("description", params["exceptionDetails"].get("text")))

    def close(self):
        self.browser.send("Target.closeTarget", {"targetId": self.target})

    def navigate(self, url):
        self.send("Page.navigate", {"url": url})

    def evaluate(self, expression, timeout=60):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True}, timeout)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise ProtocolError(f"{expression}: {details.get('exception', {}).get('description', details.get('text'))}")
        self.collect_events()
        return result["result"].get("value")

    def press(self, key, code=None, key_code=0):
        for kind in ("keyDown", "keyUp"):
            self.send("Input.dispatchKeyEvent", {"type": kind, "key": key, "code": code or key,
                                                 "windowsVirtualKeyCode": key_code})
