"""A loopback HTTPS endpoint for impressions in the end-to-end tests: on 127.0.0.1 and a free
port with the given certificate, it keeps each POST as a JSON line (path and body) and answers
{"status": "ok"}; it stops by itself after its lifetime.

    python3 impression_server.py CERT KEY PORT_FILE LOG_FILE SECONDS
"""
import http.server
import json
import os
import socketserver
import ssl
import sys
import threading

cert, key, port_file, log_file, seconds = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], float(sys.argv[5])


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        with open(log_file, "a") as log:
            log.write(json.dumps({"path": self.path, "contentType": self.headers.get("Content-Type"),
                                  "body": json.loads(body)}) + "\n")
        answer = b'{"status": "ok"}'
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(answer)))
        self.end_headers()
        self.wfile.write(answer)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


server = Server(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
with open(port_file + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.replace(port_file + ".tmp", port_file)
threading.Timer(seconds, server.shutdown).start()
server.serve_forever()
