#!/usr/bin/env python3
"""A stand-in for the score service's player interface, for the game's tests: players, runs,
finishes and boards in memory (kept in --state FILE across restarts), CORS for any origin.
It checks who asks and what they send, but it does not replay games: every finish that names a
run of its player is accepted. It listens on 127.0.0.1 only; the port it took is printed first.

    stand_in_service.py [--port N] [--state FILE]
"""
import argparse
import json
import os
import secrets
import sys
import threading
from datetime import datetime, timezone
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlparse, parse_qs, unquote

LOCK = threading.Lock()
STATE = {"players": {}, "runs": {}, "scores": {}, "log": []}
STATE_FILE = None


def fnv_daily(date):
    h = 2166136261
    for c in ("daily:" + date).encode():
        h = ((h ^ c) * 16777619) & 0xFFFFFFFF
    return h & 0x7FFFFFFF


def today():
    return datetime.now(timezone.utc).strftime("%Y-%m-%d")


def save():
    if STATE_FILE:
        tmp = STATE_FILE + ".tmp"
        with open(tmp, "w") as f:
            json.dump(STATE, f)
        os.replace(tmp, STATE_FILE)


def ranked(board):
    rows = [dict(s) for s in STATE["scores"].values() if s["board"] == board]
    rows.sort(key=lambda s: (-s["score"], s["at"]))
    rank, last = 0, None
    for i, r in enumerate(rows):
        if r["score"] != last:
            rank, last = i + 1, r["score"]
        r["rank"] = rank
        p = STATE["players"].get(r["player"], {})
        r["nickname"] = p.get("nickname", "")
    return rows


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, body):
        data = json.dumps(body).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(data)

    def do_OPTIONS(self):
        self.send_response(204)
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Access-Control-Allow-Methods", "GET, POST, PUT, DELETE")
        self.send_header("Access-Control-Allow-Headers", "Authorization, Content-Type")
        self.send_header("Content-Length", "0")
        self.end_headers()

    def player(self):
        auth = self.headers.get("Authorization", "")
        if not auth.startswith("Bearer "):
            return None
        secret = auth[7:]
        for pid, p in STATE["players"].items():
            if secrets.compare_digest(p["secret"], secret):
                return pid
        return None

    def body(self):
        n = int(self.headers.get("Content-Length") or 0)
        raw = self.rfile.read(n) if n else b""
        try:
            return json.loads(raw or b"null")
        except ValueError:
            return None

    def handle_any(self, method):
        url = urlparse(self.path)
        parts = [unquote(p) for p in url.path.split("/") if p]
        query = parse_qs(url.query)
        body = self.body() if method in ("POST", "PUT") else None
        with LOCK:
            STATE["log"].append(method + " " + url.path)
            status, out = self.route(method, parts, query, body)
            save()
        self.answer(status, out)

    def route(self, method, parts, query, body):
        if parts == ["leaderboard"] and method == "GET":
            return 200, {"board": "all", "entries": ranked("all")[:20]}
        if parts[:1] != ["v1"]:
            return 404, {"error": "no such path"}
        parts = parts[1:]
        if parts == ["players"] and method == "POST":
            pid, secret = secrets.token_hex(8), secrets.token_hex(16)
            STATE["players"][pid] = {"secret": secret, "nickname": ""}
            return 201, {"id": pid, "secret": secret}
        if parts == ["daily", "today"] and method == "GET":
            d = today()
            return 200, {"board": "daily:" + d, "seed": fnv_daily(d), "endsAt": d + "T24:00:00Z"}
        pid = self.player()
        if pid is None:
            if parts[:1] == ["boards"] and parts[2:] == ["top"]:
                pass
            else:
                return 401, {"error": "unknown player"}
        if parts == ["players", "me"]:
            if method == "PUT":
                name = (body or {}).get("nickname", "") if isinstance(body, dict) else ""
                name = name.strip() if isinstance(name, str) else ""
                if not 1 <= len(name) <= 16:
                    return 422, {"error": "a nickname has 1 to 16 characters"}
                STATE["players"][pid]["nickname"] = name
                return 200, {"id": pid, "nickname": name}
            if method == "GET":
                runs = [r for r in STATE["runs"].values() if r["player"] == pid]
                scores = [s for s in STATE["scores"].values() if s["player"] == pid]
                return 200, {"id": pid, "nickname": STATE["players"][pid]["nickname"],
                             "runs": runs, "scores": scores}
            if method == "DELETE":
                STATE["players"].pop(pid, None)
                for k in [k for k, r in STATE["runs"].items() if r["player"] == pid]:
                    del STATE["runs"][k]
                for k in [k for k, s in STATE["scores"].items() if s["player"] == pid]:
                    del STATE["scores"][k]
                return 200, {"deleted": True}
        if parts == ["runs"] and method == "POST":
            board = (body or {}).get("board") if isinstance(body, dict) else None
            if board == "all":
                seed = secrets.randbelow(2 ** 31)
            elif isinstance(board, str) and board == "daily:" + today():
                if any(r["player"] == pid and r["board"] == board for r in STATE["runs"].values()):
                    return 409, {"error": "one ranked run a day"}
                seed = fnv_daily(today())
            else:
                return 422, {"error": "unknown board"}
            run = secrets.token_hex(8)
            STATE["runs"][run] = {"player": pid, "board": board, "seed": seed, "finished": None}
            return 201, {"run": run, "seed": seed, "rules": 1}
        if len(parts) == 3 and parts[0] == "runs" and parts[2] == "finish" and method == "POST":
            run = STATE["runs"].get(parts[1])
            if not run or run["player"] != pid:
                return 404, {"status": "rejected", "reason": "no such run"}
            if not isinstance(body, dict) or not isinstance(body.get("score"), int):
                return 422, {"status": "rejected", "reason": "no score"}
            if run["finished"] is None:
                run["finished"] = body["score"]
                key = pid + "|" + run["board"]
                old = STATE["scores"].get(key)
                if old is None or body["score"] > old["score"]:
                    STATE["scores"][key] = {"player": pid, "board": run["board"],
                                            "score": body["score"], "stage": body.get("stage", 1),
                                            "at": datetime.now(timezone.utc).isoformat()}
            rows = ranked(run["board"])
            mine = next((r for r in rows if r["player"] == pid), None)
            return 200, {"status": "accepted", "score": run["finished"],
                         "rank": mine["rank"] if mine else 0}
        if len(parts) >= 3 and parts[0] == "boards":
            board, what = parts[1], parts[2:]
            rows = ranked(board)
            public = [{"rank": r["rank"], "nickname": r["nickname"], "score": r["score"],
                       "stage": r["stage"], "at": r["at"],
                       **({"me": True} if r["player"] == pid else {})} for r in rows]
            if what == ["top"]:
                limit = int(query.get("limit", ["20"])[0])
                return 200, {"board": board, "entries": public[:limit]}
            at = next((i for i, r in enumerate(rows) if r["player"] == pid), None)
            if what == ["around", "me"]:
                if at is None:
                    return 404, {"error": "no score on this board"}
                n = int(query.get("n", ["5"])[0])
                return 200, {"board": board, "entries": public[max(0, at - n):at + n + 1]}
            if what == ["me"]:
                if at is None:
                    return 404, {"error": "no score on this board", "players": len(rows)}
                return 200, {"board": board, "rank": rows[at]["rank"],
                             "score": rows[at]["score"], "players": len(rows)}
        return 404, {"error": "no such path"}

    def do_GET(self):
        self.handle_any("GET")

    def do_POST(self):
        self.handle_any("POST")

    def do_PUT(self):
        self.handle_any("PUT")

    def do_DELETE(self):
        self.handle_any("DELETE")


def main():
    global STATE, STATE_FILE
    ap = argparse.ArgumentParser()
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--state")
    args = ap.parse_args()
    STATE_FILE = args.state
    if STATE_FILE and os.path.exists(STATE_FILE):
        with open(STATE_FILE) as f:
            STATE = json.load(f)
    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
