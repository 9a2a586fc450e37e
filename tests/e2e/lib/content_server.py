"""A loopback content server for the end-to-end tests: serves a folder on 127.0.0.1 and a free
port, logs every request path to a file, and stops by itself after its lifetime. Paths under
/stall/ send a few bytes and then nothing; /missing/ answers 404, /busy/ 503, /redirect/X
redirects to /X, /store/ID redirects to the store's web page of the package ID, and /track/...
answers 204 (tracking pixels). Content types come from the file extension (".tar" is application/x-tar).

    python3 content_server.py FOLDER PORT_FILE LOG_FILE SECONDS
"""
import http.server
import os
import socketserver
import sys
import threading
import time

folder, port_file, log_file, seconds = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
types = {".png": "image/png", ".jpg": "image/jpeg", ".mp4": "video/mp4", ".html": "text/html", ".tar": "application/x-tar"}


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        with open(log_file, "a") as log:
            log.write(self.path + "\n")
        path = self.path.split("?")[0]
        if path.startswith("/missing/"):
            return self.answer(404, b"not here", "text/plain")
        if path.startswith("/busy/"):
            return self.answer(503, b"busy", "text/plain")
        if path.startswith("/redirect/"):
            self.send_response(302)
            self.send_header("Location", path[len("/redirect"):])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if path.startswith("/store/"):
            self.send_response(302)
            self.send_header("Location", "https://play.google.com/store/apps/details?id=" + path[len("/store/"):])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if path.startswith("/track/"):
            return self.answer(204, b"", "text/plain")
        stall = path.startswith("/stall/")
        if stall:
            path = path[len("/stall"):]
        file = os.path.normpath(os.path.join(folder, path.lstrip("/")))
        if not file.startswith(os.path.abspath(folder) + os.sep) or not os.path.isfile(file):
            return self.answer(404, b"not here", "text/plain")
        data = open(file, "rb").read()
        kind = types.get(os.path.splitext(file)[1], "application/octet-stream")
        if not stall:
            return self.answer(200, data, kind)
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data[: max(1, len(data) // 4)])
        self.wfile.flush()
        time.sleep(seconds)  # never more; the server goes when its lifetime ends

    def answer(self, status, body, kind):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


server = Server(("127.0.0.1", 0), Handler)
with open(port_file + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.replace(port_file + ".tmp", port_file)
threading.Timer(seconds, server.shutdown).start()
server.serve_forever()
