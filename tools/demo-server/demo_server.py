#!/usr/bin/env python3
"""Demo CRM server for the Orvex Desktop App.

A small real HTTPS server on 127.0.0.1 that speaks the agent's protocol: one POST endpoint,
/desktopapp/restapi.php, with the form fields c (credential text), a (action) and p (payload), each the
Base64 text of UTF-8 bytes. It checks the credentials against its account list, answers "login",
"check_connection", "getsettings" and "newactivity", stores every accepted activity in its own SQLite
file and prints what it receives. On first start it makes its own CA and server certificates with the
openssl command; the agent trusts the CA through the ca_file column of its settings row.

Every answer can be bent per action, from the command line or at run time through POST /control on the
same port, to play failures: another result code, HTTP status, a delay, a malformed or oversized body, a
body cut short, a redirect, a dropped or never-answered connection, or another certificate.
"""

import argparse
import base64
import binascii
import datetime
import fcntl
import json
import os
import shutil
import signal
import socket
import sqlite3
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

ENDPOINT = "/desktopapp/restapi.php"
CONTROL = "/control"
ELSEWHERE = "/elsewhere"  # where a redirect points; a client that follows it shows up here
ACTIONS = ("login", "check_connection", "getsettings", "newactivity")
MAX_REQUEST_BYTES = 1024 * 1024
HANG_SECONDS = 600  # how long a "hang" fault holds a connection unanswered at most

EXPECTED_HEADERS = {
    "Accept": "application/json, text/plain; q=0.9, text/html;q=0.8,",
    "Accept-Charset": "utf-8, *;q=0.8",
    "Content-Type": "application/x-www-form-urlencoded",
}

DEFAULT_ACCOUNT = {"company": "DEMO", "login": "demo", "key": "demo-key"}

# Working hours that cover the whole day, so that a demo run monitors at once.
DEFAULT_SETTINGS = {
    "focus_interval": 1,
    "change_act_after": 3,
    "min_act_length": 5,
    "inactivity_after": 300,
    "dwnl_set_interval": 600,
    "send_act_interval": 10,
    "wait_after_error": 30,
    "rest_timeout": 10,
    "prac_cas_od": "0:00",
    "prac_cas_do": "23:59",
    "cut_after_praccas": 0,
}
DEFAULT_MIN_VERSION = 100

FAULTS = {
    "empty": "an empty body",
    "not-json": "an HTML page instead of JSON",
    "array": "a JSON array instead of an object",
    "oversized": "a JSON body of 10 MiB (or 'size' bytes)",
    "cut": "a body cut off mid-way: the connection closes before Content-Length bytes",
    "response-number": "response as the JSON number 1",
    "response-bool": "response as the JSON boolean true",
    "response-null": "response as JSON null",
    "response-object": "response as a JSON object",
    "wrong-kinds": "settings fields of the wrong JSON kinds",
    "int-2-31": "dwnl_set_interval = 2147483648",
    "min-version-2-31": "min_version_allowed = 2147483648",
    "no-min-version": "no min_version_allowed field",
    "missing-setting": "no cut_after_praccas field",
    "bad-clock": "prac_cas_od = \"8.30\"",
    "redirect": "302 to /elsewhere with an empty body",
    "drop": "the connection closes without an answer",
    "hang": "the connection stays open and is never answered",
}

CERT_KINDS = ("valid", "expired", "wrong-host", "self-signed")


def log(text):
    stamp = datetime.datetime.now().strftime("%H:%M:%S")
    print(f"{stamp}  {text}", flush=True)


# ----------------------------------------------------------------------------------------------------
# The agent's field encoding, to check that a request has exactly the agent's wire form.

UNRESERVED = set(b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._")


def encode_field(text):
    b64 = base64.b64encode(text.encode("utf-8")).decode("ascii")
    out = []
    for start in range(0, len(b64), 76):
        line = b64[start:start + 76]
        out.append(line)
        if len(line) == 76:
            out.append("\r\n")
    return "".join(out)


def percent_encode(text):
    return "".join(chr(b) if b in UNRESERVED else "%%%02X" % b for b in text.encode("utf-8"))


def wire_body(c, a, p):
    return "&".join(f"{name}={percent_encode(encode_field(value))}" for name, value in (("c", c), ("a", a), ("p", p)))


class EnvelopeError(Exception):
    pass


def decode_field(raw_value, strict):
    try:
        b64 = urllib.parse.unquote_to_bytes(raw_value).decode("ascii")
        data = base64.b64decode(b64.replace("\r\n", "") if strict else "".join(b64.split()), validate=strict)
        return data.decode("utf-8")
    except (UnicodeDecodeError, binascii.Error, ValueError) as error:
        raise EnvelopeError(f"field is not Base64 of UTF-8 text: {error}") from error


def decode_body(raw, strict):
    """Returns (c, a, p) texts; raises EnvelopeError when the body is not in the agent's form."""
    try:
        body = raw.decode("ascii")
    except UnicodeDecodeError as error:
        raise EnvelopeError("body is not ASCII") from error
    pairs = [part.split("=", 1) for part in body.split("&")] if body else []
    if strict:
        names = [pair[0] for pair in pairs]
        if names != ["c", "a", "p"] or any(len(pair) != 2 for pair in pairs):
            raise EnvelopeError(f"fields are {names}, not exactly c, a, p in this order")
    fields = {}
    for pair in pairs:
        if len(pair) == 2 and pair[0] in ("c", "a", "p"):
            fields[pair[0]] = decode_field(pair[1], strict)
    c, a, p = fields.get("c", ""), fields.get("a", ""), fields.get("p", "")
    if strict and wire_body(c, a, p) != body:
        raise EnvelopeError("body differs from the agent's encoding of the same texts (line breaks or escapes)")
    return c, a, p


# ----------------------------------------------------------------------------------------------------
# Certificates, made with the openssl command on first start.

class Certificates:
    def __init__(self, state_dir):
        self.dir = state_dir
        self.ca_cert = os.path.join(self.dir, "ca.pem")
        self.ca_key = os.path.join(self.dir, "ca.key")

    def _path(self, name):
        return os.path.join(self.dir, "server-" + name)

    @staticmethod
    def _openssl(*args):
        result = subprocess.run(["openssl", *args], capture_output=True, text=True)
        if result.returncode != 0:
            raise RuntimeError("openssl " + " ".join(args[:2]) + " failed: " + result.stderr.strip())

    def _new_key_and_request(self, name, common_name):
        self._openssl("req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                      "-keyout", self._path(name + ".key"), "-out", self._path(name + ".csr"),
                      "-subj", "/CN=" + common_name)
        os.chmod(self._path(name + ".key"), 0o600)

    def _sign(self, name, alt_names, first_day, last_day):
        """Valid from first_day to last_day, counted in days from now."""
        # `openssl ca` takes the validity as two dates, which is how an already expired certificate is made:
        # `openssl x509 -days` with a negative count is refused by newer OpenSSL releases.
        work = self._path(name + ".ca")
        os.makedirs(work, exist_ok=True)
        open(os.path.join(work, "index.txt"), "w").close()
        with open(os.path.join(work, "serial"), "w") as f:
            f.write(os.urandom(8).hex() + "\n")
        config = os.path.join(work, "ca.cnf")
        with open(config, "w") as f:
            f.write(f"[ca]\ndefault_ca = demo\n[demo]\ndatabase = {work}/index.txt\nnew_certs_dir = {work}\nserial = {work}/serial\n"
                    "default_md = sha256\npolicy = any_name\nunique_subject = no\n[any_name]\n"
                    "commonName = supplied\n[server]\n"
                    f"subjectAltName={alt_names}\nbasicConstraints=CA:FALSE\n"
                    "keyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n")
        now = datetime.datetime.now(datetime.timezone.utc)
        stamp = lambda days: (now + datetime.timedelta(days=days)).strftime("%Y%m%d%H%M%SZ")
        self._openssl("ca", "-batch", "-notext", "-config", config, "-extensions", "server",
                      "-cert", self.ca_cert, "-keyfile", self.ca_key, "-in", self._path(name + ".csr"),
                      "-startdate", stamp(first_day), "-enddate", stamp(last_day),
                      "-out", self._path(name + ".pem"))
        shutil.rmtree(work)
        os.remove(self._path(name + ".csr"))

    def ensure(self):
        # Several servers may share one certificate folder; the first one makes the files.
        with open(os.path.join(self.dir, ".lock"), "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            self._make_missing()

    def _make_missing(self):
        if not os.path.exists(self.ca_cert):
            log("making the demo CA and server certificates with openssl ...")
            self._openssl("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                          "-keyout", self.ca_key, "-out", self.ca_cert + ".new", "-days", "3650",
                          "-subj", "/CN=Orvex Demo CA",
                          "-addext", "basicConstraints=critical,CA:TRUE",
                          "-addext", "keyUsage=critical,keyCertSign,cRLSign")
            os.chmod(self.ca_key, 0o600)
            os.replace(self.ca_cert + ".new", self.ca_cert)
        local = "IP:127.0.0.1,DNS:localhost"
        if not os.path.exists(self._path("valid.pem")):
            self._new_key_and_request("valid", "127.0.0.1")
            self._sign("valid", local, 0, 825)
        if not os.path.exists(self._path("expired.pem")):
            self._new_key_and_request("expired", "127.0.0.1")
            self._sign("expired", local, -30, -1)  # valid until yesterday
        if not os.path.exists(self._path("wrong-host.pem")):
            self._new_key_and_request("wrong-host", "crm.example.invalid")
            self._sign("wrong-host", "DNS:crm.example.invalid", 0, 825)
        if not os.path.exists(self._path("self-signed.pem")):
            self._openssl("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                          "-keyout", self._path("self-signed.key"), "-out", self._path("self-signed.pem"),
                          "-days", "825", "-subj", "/CN=127.0.0.1",
                          "-addext", "subjectAltName=" + local)

    def context(self, kind):
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.minimum_version = ssl.TLSVersion.TLSv1_2
        context.load_cert_chain(self._path(kind + ".pem"), self._path(kind + ".key"))
        return context


# ----------------------------------------------------------------------------------------------------
# What the server knows: accounts, settings, per-action answers, the stored activities.

class Store:
    def __init__(self, path):
        self.lock = threading.Lock()
        self.db = sqlite3.connect(path, check_same_thread=False)
        self.db.execute("PRAGMA journal_mode=WAL")
        self.db.execute("PRAGMA synchronous=NORMAL")
        self.db.execute("""CREATE TABLE IF NOT EXISTS activities (
            id INTEGER PRIMARY KEY AUTOINCREMENT, received_at TEXT NOT NULL, company TEXT NOT NULL,
            login TEXT NOT NULL, sent_time INTEGER NOT NULL, unix_start INTEGER NOT NULL,
            unix_stop INTEGER NOT NULL, typ INTEGER NOT NULL, app_name TEXT NOT NULL, nazov TEXT NOT NULL)""")
        self.db.commit()

    def add(self, company, login, fields):
        with self.lock:
            self.db.execute(
                "INSERT INTO activities (received_at, company, login, sent_time, unix_start, unix_stop, typ, "
                "app_name, nazov) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                (datetime.datetime.now().isoformat(timespec="seconds"), company, login, *fields))
            self.db.commit()

    def all(self):
        with self.lock:
            rows = self.db.execute("SELECT id, received_at, company, login, sent_time, unix_start, unix_stop, typ, "
                                   "app_name, nazov FROM activities ORDER BY id").fetchall()
        keys = ("id", "received_at", "company", "login", "sent_time", "unix_start", "unix_stop", "typ",
                "app_name", "nazov")
        return [dict(zip(keys, row)) for row in rows]

    def clear(self):
        with self.lock:
            self.db.execute("DELETE FROM activities")
            self.db.commit()

    def close(self):
        with self.lock:
            self.db.close()


class Behaviour:
    """Accounts, settings and the per-action answer overrides, shared by the handler threads."""

    ANSWER_KEYS = ("code", "status", "delay", "fault", "size", "min_version", "times")

    def __init__(self, accounts, settings, min_version, strict):
        self.lock = threading.Lock()
        self.accounts = accounts
        self.settings = settings
        self.min_version = min_version
        self.strict = strict
        self.overrides = {}  # action or "all" -> answer dict
        self.counts = {}
        self.redirects_followed = 0

    def set_override(self, action, answer):
        if action not in ACTIONS and action != "all":
            raise ValueError(f"unknown action {action!r}; one of {', '.join(ACTIONS)} or all")
        unknown = set(answer) - set(self.ANSWER_KEYS)
        if unknown:
            raise ValueError(f"unknown answer keys {sorted(unknown)}")
        if "fault" in answer and answer["fault"] not in FAULTS:
            raise ValueError(f"unknown fault {answer['fault']!r}; one of {', '.join(FAULTS)}")
        with self.lock:
            merged = dict(self.overrides.get(action, {}))
            merged.update(answer)
            self.overrides[action] = merged

    def take_override(self, action):
        """The answer override for one request of this action, counting down its 'times'."""
        with self.lock:
            self.counts[action] = self.counts.get(action, 0) + 1
            for key in (action, "all"):
                answer = self.overrides.get(key)
                if answer is None:
                    continue
                if "times" in answer:
                    answer["times"] -= 1
                    if answer["times"] <= 0:
                        del self.overrides[key]
                return dict(answer)
            return {}

    def account_of(self, credential_text):
        parts = credential_text.split("|", 2)
        if len(parts) != 3:
            return None
        company, login, key = parts
        with self.lock:
            for account in self.accounts:
                if (account["company"], account["login"], account["key"]) == (company, login, key):
                    return account
        return None


# ----------------------------------------------------------------------------------------------------
# The HTTP side.

def mask_credentials(credential_text):
    parts = credential_text.split("|", 2)
    if len(parts) != 3:
        return repr(credential_text)
    return f"company={parts[0]!r} login={parts[1]!r} key={'***' if parts[2] else ''!r}"


def parse_activity(p):
    parts = p.split("|", 5)
    if len(parts) != 6:
        return None
    try:
        numbers = [int(part) for part in parts[:4]]
    except ValueError:
        return None
    return (*numbers, parts[4], parts[5])


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"  # keep-alive, so the agent's TLS connection is reused
    timeout = 60
    server_version = "OrvexDemoCRM/1.0"
    disable_nagle_algorithm = True  # headers and body go out at once, not after a delayed ACK

    def setup(self):
        self.request.settimeout(10)
        self.request = self.server.tls_context().wrap_socket(self.request, server_side=True)
        self.request.settimeout(self.timeout)
        super().setup()

    def log_message(self, format, *args):  # the server prints its own lines
        pass

    # -- replies

    def send_bytes(self, status, body, content_type="application/json; charset=utf-8", extra_headers=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in extra_headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()

    def send_json(self, status, obj):
        self.send_bytes(status, json.dumps(obj, ensure_ascii=False).encode("utf-8"))

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        if length > MAX_REQUEST_BYTES:
            self.send_json(413, {"error": "request too large"})
            return None
        return self.rfile.read(length)

    # -- routes

    def do_GET(self):
        self.send_json(405, {"error": "POST only"})

    def do_POST(self):
        body = self.read_body()
        if body is None:
            return
        if self.path == ENDPOINT:
            self.serve_agent(body)
        elif self.path == CONTROL:
            self.serve_control(body)
        elif self.path == ELSEWHERE:
            with self.server.behaviour.lock:
                self.server.behaviour.redirects_followed += 1
            log("a client followed the redirect to " + ELSEWHERE)
            self.send_json(200, {"response": "1", "min_version_allowed": self.server.behaviour.min_version})
        else:
            self.send_json(404, {"error": "no such endpoint"})

    def serve_control(self, body):
        behaviour = self.server.behaviour
        try:
            command = json.loads(body or b"{}")
            op = command.get("op")
            reply = {"ok": True}
            if op == "set":
                action = command.get("action", "all")
                behaviour.set_override(action, {k: v for k, v in command.items() if k not in ("op", "action")})
                log(f"control: {action} now answers {behaviour.overrides.get(action)}")
            elif op == "reset":
                with behaviour.lock:
                    behaviour.overrides.clear()
                    behaviour.counts.clear()
                    behaviour.redirects_followed = 0
                self.server.set_certificate("valid")
                log("control: answers reset")
            elif op == "cert":
                kind = command.get("kind", "valid")
                if kind not in CERT_KINDS:
                    raise ValueError(f"unknown certificate {kind!r}; one of {', '.join(CERT_KINDS)}")
                self.server.set_certificate(kind)
                log(f"control: new connections get the {kind} certificate")
            elif op == "settings":
                with behaviour.lock:
                    behaviour.settings.update(command.get("settings", {}))
                    if "min_version" in command:
                        behaviour.min_version = command["min_version"]
            elif op == "accounts":
                with behaviour.lock:
                    behaviour.accounts = [dict(a) for a in command.get("accounts", [])]
            elif op == "activities":
                reply["activities"] = self.server.store.all()
            elif op == "clear-activities":
                self.server.store.clear()
            elif op == "status":
                with behaviour.lock:
                    reply.update(counts=dict(behaviour.counts), overrides=dict(behaviour.overrides),
                                 redirects_followed=behaviour.redirects_followed)
            else:
                raise ValueError(f"unknown op {op!r}")
            self.send_json(200, reply)
        except (ValueError, TypeError, AttributeError) as error:
            self.send_json(400, {"ok": False, "error": str(error)})

    def serve_agent(self, raw):
        behaviour = self.server.behaviour
        problems = []
        if behaviour.strict:
            for name, value in EXPECTED_HEADERS.items():
                if self.headers.get(name) != value:
                    problems.append(f"header {name} is {self.headers.get(name)!r}, not {value!r}")
        try:
            c, a, p = decode_body(raw, behaviour.strict)
        except EnvelopeError as error:
            problems.append(str(error))
            try:
                c, a, p = decode_body(raw, False)
            except EnvelopeError:
                c, a, p = "", "", ""

        shown_p = p if len(p) <= 200 else p[:200] + "..."
        log(f"{a or '(no action)'}  {mask_credentials(c)}  p={shown_p!r}")
        for problem in problems:
            log("   ENVELOPE: " + problem)
        answer = behaviour.take_override(a)
        code, extra = self.outcome(c, a, p, problems, answer)
        status = int(answer.get("status", 200))
        if answer.get("delay"):
            time.sleep(float(answer["delay"]))

        min_version = answer.get("min_version", behaviour.min_version)
        obj = {"response": code, "min_version_allowed": min_version}
        obj.update(extra)
        fault = answer.get("fault")
        summary = f"   -> {status} response={code!r}" + (f" fault={fault}" if fault else "")
        log(summary)
        self.answer_with(status, obj, fault, answer)

    def outcome(self, c, a, p, problems, answer):
        """The result code and the extra reply fields for a request, before any override of the body."""
        behaviour = self.server.behaviour
        extra = {}
        if problems:
            code = "5"
        elif a == "check_connection":
            code = "1"
        elif a in ("login", "getsettings", "newactivity"):
            account = behaviour.account_of(c)
            if account is None:
                code = "2"
            elif a == "newactivity":
                activity = parse_activity(p)
                if activity is None:
                    code = "5"
                elif "code" in answer and str(answer["code"]) != "1":
                    code = str(answer["code"])  # a refused row is not stored
                else:
                    try:
                        self.server.store.add(account["company"], account["login"], activity)
                        code = "1"
                        log(f"   stored: start={activity[1]} stop={activity[2]} typ={activity[3]} "
                            f"app={activity[4]!r} caption={activity[5]!r}")
                    except sqlite3.Error as error:
                        log(f"   cannot store the activity: {error}")
                        code = "4"
            else:
                code = "1"
        else:
            code = "5"
        if "code" in answer:
            code = answer["code"] if isinstance(answer["code"], str) else json.dumps(answer["code"])
        if a in ("login", "getsettings") and code == "1":
            with behaviour.lock:
                extra = dict(behaviour.settings)
        return code, extra

    def answer_with(self, status, obj, fault, answer):
        if fault is None:
            self.send_json(status, obj)
        elif fault == "empty":
            self.send_bytes(status, b"", "text/plain")
        elif fault == "not-json":
            self.send_bytes(status, b"<html><body>Service temporarily unavailable</body></html>", "text/html")
        elif fault == "array":
            self.send_json(status, [obj])
        elif fault == "oversized":
            size = int(answer.get("size", 10 * 1024 * 1024))
            head = json.dumps(obj)[:-1].encode() + b', "padding": "'
            body = head + b"x" * max(0, size - len(head) - 2) + b'"}'
            self.send_bytes(status, body)
        elif fault == "cut":
            body = json.dumps(obj).encode()
            self.send_response(status)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(body) + 100))
            self.end_headers()
            self.wfile.write(body[: len(body) // 2])
            self.wfile.flush()
            self.close_connection = True
        elif fault in ("response-number", "response-bool", "response-null", "response-object"):
            obj["response"] = {"response-number": 1, "response-bool": True, "response-null": None,
                               "response-object": {"code": obj["response"]}}[fault]
            self.send_json(status, obj)
        elif fault == "wrong-kinds":
            obj.update(focus_interval=[1], change_act_after={"seconds": 3}, min_act_length=None,
                       rest_timeout="ten", prac_cas_od=8.5)
            self.send_json(status, obj)
        elif fault == "int-2-31":
            obj["dwnl_set_interval"] = 2147483648
            self.send_json(status, obj)
        elif fault == "min-version-2-31":
            obj["min_version_allowed"] = 2147483648
            self.send_json(status, obj)
        elif fault == "no-min-version":
            obj.pop("min_version_allowed", None)
            self.send_json(status, obj)
        elif fault == "missing-setting":
            obj.pop("cut_after_praccas", None)
            self.send_json(status, obj)
        elif fault == "bad-clock":
            obj["prac_cas_od"] = "8.30"
            self.send_json(status, obj)
        elif fault == "redirect":
            port = self.server.server_address[1]
            self.send_bytes(302 if status == 200 else status, b"", "text/plain",
                            [("Location", f"https://127.0.0.1:{port}{ELSEWHERE}")])
        elif fault == "drop":
            self.close_connection = True
        elif fault == "hang":
            self.close_connection = True
            self.server.stopping.wait(HANG_SECONDS)


class DemoServer(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, address, certificates, cert_kind, behaviour, store):
        self.certificates = certificates
        self.behaviour = behaviour
        self.store = store
        self.stopping = threading.Event()
        self._context_lock = threading.Lock()
        self.set_certificate(cert_kind)
        super().__init__(address, Handler)

    def set_certificate(self, kind):
        context = self.certificates.context(kind)
        with self._context_lock:
            self._context = context

    def tls_context(self):
        with self._context_lock:
            return self._context

    def handle_error(self, request, client_address):
        error = sys.exc_info()[1]
        if isinstance(error, (ssl.SSLError, ConnectionError, socket.timeout, TimeoutError)):
            log(f"connection from {client_address[0]}:{client_address[1]} ended: {error}")
        else:
            super().handle_error(request, client_address)


# ----------------------------------------------------------------------------------------------------
# Command line.

def parse_value(text):
    try:
        return json.loads(text)
    except ValueError:
        return text


def action_value(text, option):
    if "=" not in text:
        raise argparse.ArgumentTypeError(f"{option} takes ACTION=VALUE")
    action, value = text.split("=", 1)
    return action, value


def build_parser():
    parser = argparse.ArgumentParser(
        description=__doc__.split("\n\n")[0] + " Listens on 127.0.0.1 only.",
        formatter_class=argparse.RawDescriptionHelpFormatter,
        epilog="faults (--fault ACTION=KIND, or \"fault\" in a control command):\n"
        + "\n".join(f"  {name:18} {text}" for name, text in FAULTS.items())
        + "\n\nACTION is one of " + ", ".join(ACTIONS) + " or all.\n\n"
        "control at run time: POST https://127.0.0.1:PORT/control with a JSON command, e.g.\n"
        '  {"op": "set", "action": "newactivity", "code": "6"}   answer every upload with code 6\n'
        '  {"op": "set", "action": "all", "delay": 5, "times": 1} delay the next request by 5 s\n'
        '  {"op": "set", "action": "getsettings", "fault": "cut"}\n'
        '  {"op": "cert", "kind": "expired"}                     new connections get that certificate\n'
        '  {"op": "reset"}   {"op": "status"}   {"op": "activities"}   {"op": "clear-activities"}\n'
        '  {"op": "settings", "settings": {"rest_timeout": 5}, "min_version": 100}\n'
        '  {"op": "accounts", "accounts": [{"company": "DEMO", "login": "demo", "key": "demo-key"}]}\n'
        "e.g. curl --cacert STATE_DIR/ca.pem -d '{\"op\":\"reset\"}' https://127.0.0.1:8443/control")
    parser.add_argument("--port", type=int, default=8443, help="port on 127.0.0.1 (default 8443; 0: any free port)")
    parser.add_argument("--state-dir", default="demo-server-state",
                        help="certificates and the activities database (default ./demo-server-state)")
    parser.add_argument("--cert-dir", metavar="DIR",
                        help="where the CA and server certificates are kept (default: the state folder)")
    parser.add_argument("--accounts", metavar="FILE",
                        help='JSON list of accounts: [{"company": ..., "login": ..., "key": ...}]')
    parser.add_argument("--account", action="append", default=[], metavar="COMPANY:LOGIN:KEY",
                        help="an account (repeatable); without any, the account DEMO:demo:demo-key")
    parser.add_argument("--settings", metavar="FILE", help="JSON object of settings sent to the agent")
    parser.add_argument("--set", action="append", default=[], metavar="NAME=VALUE",
                        help="one setting (repeatable), e.g. --set rest_timeout=5 --set prac_cas_od=8:00")
    parser.add_argument("--demo-hours", action="store_true",
                        help="working hours that cover the present moment: 0:00 to 23:59 (the default, "
                        "unless --settings or --set name other hours)")
    parser.add_argument("--min-version", type=int, default=DEFAULT_MIN_VERSION,
                        help=f"min_version_allowed sent in every reply (default {DEFAULT_MIN_VERSION})")
    parser.add_argument("--cert", choices=CERT_KINDS, default="valid",
                        help="server certificate: signed by the demo CA for 127.0.0.1 (valid), expired, "
                        "for another host, or self-signed and untrusted")
    parser.add_argument("--code", action="append", default=[], metavar="ACTION=CODE",
                        help="answer ACTION with this result code")
    parser.add_argument("--status", action="append", default=[], metavar="ACTION=N", help="HTTP status for ACTION")
    parser.add_argument("--delay", action="append", default=[], metavar="ACTION=SECONDS",
                        help="wait before answering ACTION")
    parser.add_argument("--fault", action="append", default=[], metavar="ACTION=KIND",
                        help="answer ACTION with a fault (list below)")
    parser.add_argument("--lax", action="store_true",
                        help="accept requests whose headers or encoding differ from the agent's exact wire form")
    return parser


def main(argv=None):
    args = build_parser().parse_args(argv)

    accounts = []
    if args.accounts:
        with open(args.accounts, encoding="utf-8") as f:
            accounts.extend(json.load(f))
    for text in args.account:
        parts = text.split(":", 2)
        if len(parts) != 3:
            sys.exit("--account takes COMPANY:LOGIN:KEY")
        accounts.append(dict(zip(("company", "login", "key"), parts)))
    if not accounts:
        accounts.append(dict(DEFAULT_ACCOUNT))

    settings = dict(DEFAULT_SETTINGS)
    if args.settings:
        with open(args.settings, encoding="utf-8") as f:
            settings.update(json.load(f))
    for text in args.set:
        name, _, value = text.partition("=")
        settings[name] = parse_value(value)
    if args.demo_hours:
        settings.update(prac_cas_od=DEFAULT_SETTINGS["prac_cas_od"], prac_cas_do=DEFAULT_SETTINGS["prac_cas_do"])

    behaviour = Behaviour(accounts, settings, args.min_version, strict=not args.lax)
    try:
        for option, key, convert in (("code", "code", str), ("status", "status", int),
                                     ("delay", "delay", float), ("fault", "fault", str)):
            for text in getattr(args, option):
                action, value = action_value(text, "--" + option)
                behaviour.set_override(action, {key: convert(value)})
    except (ValueError, argparse.ArgumentTypeError) as error:
        sys.exit(str(error))

    os.makedirs(args.state_dir, exist_ok=True)
    cert_dir = args.cert_dir or args.state_dir
    os.makedirs(cert_dir, exist_ok=True)
    certificates = Certificates(cert_dir)
    certificates.ensure()
    store = Store(os.path.join(args.state_dir, "activities.db"))
    server = DemoServer(("127.0.0.1", args.port), certificates, args.cert, behaviour, store)
    port = server.server_address[1]

    def stop(signum, _frame):
        log(f"signal {signum}: stopping")
        server.stopping.set()
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)

    log(f"Orvex demo CRM server on https://127.0.0.1:{port}{ENDPOINT}")
    log(f"  CA certificate for the agent's ca_file: {os.path.abspath(certificates.ca_cert)}")
    log(f"  activities are stored in {os.path.abspath(os.path.join(args.state_dir, 'activities.db'))}")
    log("  accounts: " + ", ".join(f"{a['company']}/{a['login']}" for a in accounts))
    print(f"READY port={port} ca={os.path.abspath(certificates.ca_cert)}", flush=True)
    try:
        server.serve_forever(poll_interval=0.2)
    finally:
        server.stopping.set()
        server.server_close()
        store.close()
        log("stopped")
    return 0


if __name__ == "__main__":
    sys.exit(main())
