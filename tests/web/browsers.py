"""The three browser engines behind one page interface, with Python's standard library
(and Debian's python3-websocket for Firefox):

    with open_browser("firefox", work_dir) as browser:
        page = browser.open_page(1280, 800)
        page.navigate("http://127.0.0.1:8000/")
        page.wait_for("document.body.dataset.state === 'done'")
        value = page.evaluate("window.tarn.check")

  chromium  headless Chromium over its DevTools protocol (cdp.py)
  firefox   Firefox ESR over WebDriver BiDi (its remote agent's websocket), headless
  webkit    WebKitGTK's MiniBrowser through WebKitWebDriver (W3C WebDriver over HTTP), on a
            private Xvfb

Every engine plays its sound into a private PulseAudio server's null sink, so that the
output really runs at the pace of a sound card (Chromium keeps its --mute-audio: its
output runs without a device). Values cross as JSON: evaluate() returns what
JSON.stringify makes of the expression's value (a promise is awaited first).
"""
import base64
import json
import os
import queue
import shutil
import subprocess
import threading
import time
import urllib.error
import urllib.request

from cdp import Chromium, ProtocolError, find_chromium

Engines = ("chromium", "firefox", "webkit")
MiniBrowser = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"

# The WebDriver key values of the keys the tests press.
WebDriverKeys = {"Escape": "\ue00c", "Enter": "\ue007", " ": " "}


def missing_program(engine):
    """What is missing to run `engine` here (None when nothing is)."""
    needs = {"chromium": [find_chromium() or "chromium"],
             "firefox": ["firefox-esr", "pulseaudio"],
             "webkit": ["WebKitWebDriver", MiniBrowser, "Xvfb", "pulseaudio"]}[engine]
    for program in needs:
        if not shutil.which(program) and not os.access(program, os.X_OK):
            return program
    if engine == "firefox":
        try:
            import websocket  # noqa: F401
        except ImportError:
            return "python3-websocket"
    return None


def _wrap(expression):
    """The expression's value as JSON text, after any promise it gives has settled."""
    return (f"Promise.resolve(({expression})).then((v) => JSON.stringify(v === undefined ? null : v))")


class Page:
    """What the tests do with a page; each engine's page supplies _evaluate_json,
    _navigate, _pointer_click, _key, _element_png and set_viewport."""

    def evaluate(self, expression, timeout=60):
        text = self._evaluate_json(_wrap(expression), timeout)
        return json.loads(text) if text is not None else None

    def navigate(self, url):
        self._navigate(url)

    def wait_for(self, expression, timeout=60, poll=0.05):
        """Waits until expression is truthy in the page; returns its value."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise ProtocolError(f"waited {timeout} s in vain for: {expression}")
            time.sleep(poll)

    def click(self, selector):
        """A real pointer click at the centre of the element: a user gesture for the page."""
        x, y = self.evaluate(f"(() => {{ const r = document.querySelector({json.dumps(selector)})"
                             ".getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()")
        self._pointer_click(int(x), int(y))

    def press(self, key):
        """A real key press (key as KeyboardEvent.key names it)."""
        self._key(key)

    def element_png(self, selector, width=None):
        """The element as the screen shows it, as PNG bytes: at the page's device pixels,
        or (where the engine can scale its shots) `width` pixels wide."""
        return self._element_png(selector, width)


class WebDriverActions:
    """The W3C actions both WebDriver flavours take."""

    @staticmethod
    def click(x, y):
        return [{"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                 "actions": [{"type": "pointerMove", "x": x, "y": y, "duration": 0},
                             {"type": "pointerDown", "button": 0},
                             {"type": "pointerUp", "button": 0}]}]

    @staticmethod
    def key(key):
        value = WebDriverKeys.get(key, key)
        return [{"type": "key", "id": "keyboard",
                 "actions": [{"type": "keyDown", "value": value}, {"type": "keyUp", "value": value}]}]


# Chromium ----------------------------------------------------------------------------

KeyCodes = {"Escape": ("Escape", 27), "Enter": ("Enter", 13), " ": ("Space", 32),
            "ArrowLeft": ("ArrowLeft", 37), "ArrowRight": ("ArrowRight", 39), "Home": ("Home", 36)}


class ChromiumPage(Page):
    def __init__(self, page):
        self.cdp = page

    def send(self, method, params=None, timeout=60):
        return self.cdp.send(method, params, timeout)

    def _evaluate_json(self, expression, timeout):
        return self.cdp.evaluate(expression, timeout)

    def _navigate(self, url):
        self.cdp.navigate(url)

    def _pointer_click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.send("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y,
                                                   "button": "left", "clickCount": 1})

    def _key(self, key):
        code, key_code = KeyCodes[key] if key in KeyCodes else (f"Key{key.upper()}", ord(key.upper()))
        self.cdp.press(key, code, key_code)

    def _element_png(self, selector, width):
        box = self.evaluate(f"(() => {{ const r = document.querySelector({json.dumps(selector)})"
                            ".getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; })()")
        shot = self.send("Page.captureScreenshot", {"format": "png", "clip": {
            "x": box[0], "y": box[1], "width": box[2], "height": box[3],
            "scale": width / box[2] if width else 1}})
        return base64.b64decode(shot["data"])

    def bring_to_front(self):
        self.send("Page.bringToFront")
        self.cdp.browser.send("Target.activateTarget", {"targetId": self.cdp.target})

    def set_viewport(self, width, height, scale=1):
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": False})

    def set_phone(self, width, height, scale):
        """A phone's screen: a mobile viewport with a touch screen (Chromium only)."""
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": True})
        self.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def tap(self, selector):
        """A touch on the centre of the element: a user gesture (Chromium only)."""
        x, y = self.evaluate(f"(() => {{ const r = document.querySelector({json.dumps(selector)})"
                             ".getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()")
        self.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]})
        self.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


class ChromiumBrowser:
    name = "chromium"

    def __init__(self, work, sound=True):  # Chromium's output runs with no device
        os.makedirs(os.path.join(work, "profile"), exist_ok=True)
        self.chromium = Chromium(os.path.join(work, "profile"), ["--autoplay-policy=no-user-gesture-required"])

    def __enter__(self):
        self.chromium.__enter__()
        return self

    def __exit__(self, *exc):
        self.chromium.__exit__(*exc)

    def open_page(self, width, height):
        return ChromiumPage(self.chromium.open_page(width, height))

    def close_pages(self):
        self.chromium.close_pages()


# Sound and display for the other two ------------------------------------------------

class NoSoundServer:
    """Where a browser is to find no sound output: a sound server that is not there."""

    def __init__(self, work):
        self.env = {"PULSE_SERVER": f"unix:{os.path.join(work, 'no-sound-server')}"}

    def close(self):
        pass


class PulseAudio:
    """A private PulseAudio server with one null sink (real-time pacing, no sound card)."""

    def __init__(self, work):
        self.dir = os.path.join(work, "pulse")
        os.makedirs(self.dir, mode=0o700, exist_ok=True)
        socket = os.path.join(self.dir, "native")
        self.env = {"PULSE_SERVER": f"unix:{socket}", "XDG_RUNTIME_DIR": self.dir}
        self.log = open(os.path.join(work, "pulse.log"), "wb")
        self.process = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
             "--load=module-null-sink sink_name=null",
             f"--load=module-native-protocol-unix auth-anonymous=1 socket={socket}"],
            env=dict(os.environ, **self.env), stdin=subprocess.DEVNULL, stdout=self.log,
            stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 20
        while subprocess.run(["pactl", "info"], env=dict(os.environ, **self.env),
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.close()
                raise ProtocolError(f"PulseAudio did not start (see {self.log.name})")
            time.sleep(0.1)

    def close(self):
        _stop(self.process)
        self.log.close()


class Xvfb:
    """A private X server (-displayfd names it once it is ready; -noreset keeps it up)."""

    def __init__(self, work, size="1600x1000x24"):
        read_end, write_end = os.pipe()
        self.log = open(os.path.join(work, "xvfb.log"), "wb")
        self.process = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", size,
                                         "-nolisten", "tcp", "-noreset"], pass_fds=[write_end],
                                        stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT)
        os.close(write_end)
        with os.fdopen(read_end) as names:
            number = names.readline().strip()
        if not number:
            self.close()
            raise ProtocolError("Xvfb did not start (see xvfb.log)")
        self.display = f":{number}"

    def close(self):
        _stop(self.process)
        self.log.close()


def _stop(process, terminate=True):
    """Ends a process we started: asked first, killed after 10 s."""
    if process.poll() is None and terminate:
        process.terminate()
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def _free_port():
    import socket
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


# Firefox over WebDriver BiDi -----------------------------------------------------------

# Settings of the test profile: sound without a gesture's wait, full screen at once, and
# none of the first-run screens or background traffic.
FirefoxPreferences = {
    "media.autoplay.default": 0,
    "media.autoplay.blocking_policy": 0,
    "full-screen-api.allow-trusted-requests-only": False,
    "full-screen-api.transition-duration.enter": "0 0",
    "full-screen-api.transition-duration.leave": "0 0",
    "full-screen-api.warning.timeout": 0,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.disabledForTesting": True,
    "remote.prefs.recommended": True,
}


class FirefoxPage(Page):
    def __init__(self, browser, context):
        self.browser, self.context = browser, context

    def _evaluate_json(self, expression, timeout):
        result = self.browser.send("script.evaluate", {
            "expression": expression, "target": {"context": self.context},
            "awaitPromise": True, "resultOwnership": "none"}, timeout)
        if result.get("type") == "exception":
            details = result.get("exceptionDetails", {})
            raise ProtocolError(f"{expression}: {details.get('text')}")
        value = result["result"]
        return value.get("value") if value.get("type") == "string" else None

    def _navigate(self, url):
        # Until the new document is parsed: a script.evaluate sent into the old one while
        # it goes away may never be answered.
        self.browser.send("browsingContext.navigate", {"context": self.context, "url": url, "wait": "interactive"})

    def _pointer_click(self, x, y):
        self.browser.send("input.performActions", {"context": self.context, "actions": WebDriverActions.click(x, y)})

    def _key(self, key):
        self.browser.send("input.performActions", {"context": self.context, "actions": WebDriverActions.key(key)})

    def _element_png(self, selector, width):
        box = self.evaluate(f"(() => {{ const r = document.querySelector({json.dumps(selector)})"
                            ".getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; })()")
        shot = self.browser.send("browsingContext.captureScreenshot", {
            "context": self.context,
            "clip": {"type": "box", "x": box[0], "y": box[1], "width": box[2], "height": box[3]}})
        return base64.b64decode(shot["data"])

    def set_viewport(self, width, height, scale=1):
        self.browser.send("browsingContext.setViewport", {
            "context": self.context, "viewport": {"width": width, "height": height}, "devicePixelRatio": scale})

    def bring_to_front(self):
        self.browser.send("browsingContext.activate", {"context": self.context})

    def close(self):
        self.browser.send("browsingContext.close", {"context": self.context})


class FirefoxBrowser:
    name = "firefox"

    def __init__(self, work, sound=True):
        self.work, self.sound = work, sound

    def __enter__(self):
        import websocket
        profile = os.path.join(self.work, "firefox-profile")
        os.makedirs(profile, exist_ok=True)
        with open(os.path.join(profile, "user.js"), "w") as prefs:
            for key, value in FirefoxPreferences.items():
                prefs.write(f"user_pref({json.dumps(key)}, {json.dumps(value)});\n")
        self.pulse = (PulseAudio if self.sound else NoSoundServer)(self.work)
        self.log = open(os.path.join(self.work, "firefox.log"), "wb")
        port = _free_port()
        self.process = subprocess.Popen(
            ["firefox-esr", "--headless", "--no-remote", "--profile", profile,
             "--remote-debugging-port", str(port), "about:blank"],
            env=dict(os.environ, MOZ_HEADLESS="1", **self.pulse.env),
            stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 60
        while True:
            try:
                self.socket = websocket.create_connection(f"ws://127.0.0.1:{port}/session", timeout=5,
                                                             suppress_origin=True)
                break
            except (OSError, websocket.WebSocketException):
                if self.process.poll() is not None or time.monotonic() > deadline:
                    self.__exit__()
                    raise ProtocolError("Firefox's remote agent did not answer (see firefox.log)")
                time.sleep(0.2)
        self.socket.settimeout(None)
        self._next_id = 0
        self._answers = {}
        self._lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()
        self.send("session.new", {"capabilities": {}})
        self.pages = []
        return self

    def _read(self):
        while True:
            try:
                data = json.loads(self.socket.recv())
            except Exception:
                break
            if "id" in data:
                with self._lock:
                    waiter = self._answers.pop(data["id"], None)
                if waiter:
                    waiter.put(data)
        with self._lock:
            for waiter in self._answers.values():
                waiter.put({"type": "error", "message": "firefox closed its socket"})
            self._answers.clear()

    def send(self, method, params, timeout=60):
        with self._lock:
            self._next_id += 1
            ident = self._next_id
            waiter = queue.Queue()
            self._answers[ident] = waiter
        self.socket.send(json.dumps({"id": ident, "method": method, "params": params}))
        try:
            answer = waiter.get(timeout=timeout)
        except queue.Empty:
            raise ProtocolError(f"{method}: no answer from firefox in {timeout} s")
        if answer.get("type") == "error":
            raise ProtocolError(f"{method}: {answer.get('error')}: {answer.get('message')}")
        return answer.get("result", {})

    def open_page(self, width, height):
        context = self.send("browsingContext.create", {"type": "tab"})["context"]
        self.send("browsingContext.activate", {"context": context})
        page = FirefoxPage(self, context)
        page.set_viewport(width, height)
        self.pages.append(page)
        return page

    def close_pages(self):
        for page in self.pages:
            page.close()
        self.pages = []

    def __exit__(self, *exc):
        try:
            if getattr(self, "socket", None):
                self.send("browser.close", {}, timeout=10)
        except Exception:
            pass
        _stop(self.process, terminate=False)  # browser.close ends it
        self.log.close()
        self.pulse.close()


# WebKit through WebKitWebDriver --------------------------------------------------------

class WebKitPage(Page):
    def __init__(self, browser):
        self.browser = browser

    def _evaluate_json(self, expression, timeout):
        script = ("const done = arguments[arguments.length - 1];"
                  f"({expression}).then(done, (e) => done(JSON.stringify({{tarnError: String(e)}})));")
        text = self.browser.call("POST", "execute/async", {"script": script, "args": []}, timeout)
        if text and text.startswith('{"tarnError"'):
            raise ProtocolError(f"{expression}: {json.loads(text)['tarnError']}")
        return text

    def _navigate(self, url):
        # The classic protocol's navigation waits for the load; the page's own work goes on.
        self.browser.call("POST", "url", {"url": url})

    def _pointer_click(self, x, y):
        self.browser.call("POST", "actions", {"actions": WebDriverActions.click(x, y)})
        self.browser.call("DELETE", "actions")

    def _key(self, key):
        self.browser.call("POST", "actions", {"actions": WebDriverActions.key(key)})
        self.browser.call("DELETE", "actions")

    def _element_png(self, selector, width):
        element = self.browser.call("POST", "element", {"using": "css selector", "value": selector})
        ident = next(iter(element.values()))
        return base64.b64decode(self.browser.call("GET", f"element/{ident}/screenshot"))

    def set_viewport(self, width, height, scale=1):
        """The window sized so that its page is width x height (the window's own bars
        around it); a device pixel ratio other than 1 cannot be set here."""
        if scale != 1:
            raise ProtocolError("WebKitWebDriver cannot set a device pixel ratio")
        for _ in range(3):
            inner = self.evaluate("[innerWidth, innerHeight, outerWidth, outerHeight]")
            if inner[:2] == [width, height]:
                return
            self.browser.call("POST", "window/rect", {"width": width + inner[2] - inner[0],
                                                      "height": height + inner[3] - inner[1]})
        inner = self.evaluate("[innerWidth, innerHeight]")
        if inner != [width, height]:
            raise ProtocolError(f"the WebKit window holds a page of {inner}, not {width}x{height}")

    def close(self):
        pass


class WebKitBrowser:
    name = "webkit"

    def __init__(self, work, sound=True):
        self.work, self.sound = work, sound

    def __enter__(self):
        self.pulse = (PulseAudio if self.sound else NoSoundServer)(self.work)
        self.xvfb = Xvfb(self.work)
        self.log = open(os.path.join(self.work, "webkitwebdriver.log"), "wb")
        port = _free_port()
        self.base = f"http://127.0.0.1:{port}"
        env = dict(os.environ, DISPLAY=self.xvfb.display, **self.pulse.env)
        self.process = subprocess.Popen(["WebKitWebDriver", f"--port={port}"], env=env,
                                        stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 30
        while True:
            try:
                urllib.request.urlopen(f"{self.base}/status", timeout=5).read()
                break
            except (OSError, urllib.error.URLError):
                if self.process.poll() is not None or time.monotonic() > deadline:
                    self.__exit__()
                    raise ProtocolError("WebKitWebDriver did not answer (see webkitwebdriver.log)")
                time.sleep(0.2)
        capabilities = {"capabilities": {"alwaysMatch": {"webkitgtk:browserOptions": {
            "binary": MiniBrowser, "args": ["--automation", "--autoplay-policy=allow"]}}}}
        self.session = None
        self.session = self.call("POST", "", capabilities, path="/session")["sessionId"]
        self.pages = []
        return self

    def call(self, method, command, body=None, timeout=60, path=None):
        url = self.base + (path or f"/session/{self.session}/{command}".rstrip("/"))
        data = json.dumps(body).encode() if body is not None else (b"{}" if method == "POST" else None)
        request = urllib.request.Request(url, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as response:
                answer = json.loads(response.read() or b"{}")
        except urllib.error.HTTPError as error:
            answer = json.loads(error.read() or b"{}").get("value", {})
            raise ProtocolError(f"{method} {command}: {answer.get('error')}: {answer.get('message')}")
        except OSError as error:
            raise ProtocolError(f"{method} {command}: no answer from WebKitWebDriver ({error})")
        return answer.get("value")

    def open_page(self, width, height):
        """The session's one window (WebKitWebDriver drives one page at a time)."""
        page = WebKitPage(self)
        page.navigate("about:blank")
        page.set_viewport(width, height)
        self.pages = [page]
        return page

    def close_pages(self):
        if self.pages:
            self.pages[0].navigate("about:blank")
        self.pages = []

    def __exit__(self, *exc):
        try:
            if self.session:
                self.call("DELETE", "", timeout=20)
        except ProtocolError:
            pass
        _stop(self.process)
        self.log.close()
        self.xvfb.close()
        self.pulse.close()


def open_browser(engine, work, sound=True):
    """The engine's browser; sound=False: Firefox and WebKit find no sound server."""
    return {"chromium": ChromiumBrowser, "firefox": FirefoxBrowser, "webkit": WebKitBrowser}[engine](work, sound)
