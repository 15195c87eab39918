#!/usr/bin/python3
"""An SMTP relay on 127.0.0.1 for the e-mail tests, on Debian's aiosmtpd.

Started by a test with a folder of its own and a script (JSON):
  user, password      the account AUTH LOGIN accepts ("auth_fail": true refuses every login: 535)
  reject              {address: code}: RCPT TO of the address is refused with the code (550, 421, ...)
  drop_first          [address]: the first session for the address is cut off after its DATA
  drop_always         [address]: every session for the address is cut off after its DATA
  delay               {address: seconds}: the answer to DATA waits that long
  tls                 [certificate, key]: STARTTLS is offered with them
Prints "ready <port>" once it listens; ends when its standard input closes or after 300 seconds.
Every session is written to <folder>/sessions.jsonl when it ends, with each message it delivered
parsed by Python's email package; the most sessions open at once go to <folder>/peak.
"""
import asyncio
import base64
import email
import json
import os
import ssl
import sys
import time
from email import policy

from aiosmtpd.smtp import SMTP, AuthResult

folder, script = sys.argv[1], json.loads(sys.argv[2])
sessions = open(os.path.join(folder, "sessions.jsonl"), "a", buffering=1)
attempts = {}
open_now = 0
peak = 0


def parsed(raw):
    m = email.message_from_bytes(raw, policy=policy.default)
    body = m.get_body(preferencelist=("html", "plain"))
    return {
        "subject": str(m["subject"] or ""),
        "from_name": m["from"].addresses[0].display_name if m["from"] else "",
        "from_address": m["from"].addresses[0].addr_spec if m["from"] else "",
        "to": str(m["to"] or ""),
        "content_type": m.get_content_type(),
        "body_type": body.get_content_type() if body else "",
        "body_charset": body.get_content_charset() if body else "",
        "body": body.get_content() if body else "",
        "x_mailer": str(m["x-mailer"] or ""),
        "x_priority": str(m["x-priority"] or ""),
        "headers": list(m.keys()),
        "attachments": [
            {"filename": a.get_filename(), "content": base64.b64encode(a.get_content()).decode()}
            for a in m.iter_attachments()
        ],
    }


class Handler:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        code = script.get("reject", {}).get(address)
        if code:
            return "%d 5.1.1 <%s>: refused" % (code, address)
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        record = server.record
        for address in envelope.rcpt_tos:
            attempts[address] = attempts.get(address, 0) + 1
            if address in script.get("drop_always", []) or (
                address in script.get("drop_first", []) and attempts[address] == 1
            ):
                record["dropped"] = True
                server.transport.abort()
                return "421 cut off"
            delay = script.get("delay", {}).get(address)
            if delay:
                await asyncio.sleep(delay)
        record["messages"].append(
            {"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos, **parsed(envelope.original_content)}
        )
        return "250 OK delivered"


def authenticator(server, session, envelope, mechanism, auth_data):
    login = auth_data.login.decode("cp949", "replace")
    password = auth_data.password.decode("cp949", "replace")
    server.record["auth"] = {"mechanism": mechanism, "login": login, "password": password}
    ok = not script.get("auth_fail") and login == script.get("user") and password == script.get("password")
    return AuthResult(success=ok, handled=False)


class Session(SMTP):
    def connection_made(self, transport):
        global open_now, peak
        # STARTTLS makes the same session again over the secured transport.
        if not hasattr(self, "record"):
            open_now += 1
            peak = max(peak, open_now)
            with open(os.path.join(folder, "peak"), "w") as f:
                f.write(str(peak))
            self.record = {"start": time.time(), "messages": [], "dropped": False, "tls": False}
        super().connection_made(transport)

    def connection_lost(self, error):
        global open_now
        open_now -= 1
        self.record["end"] = time.time()
        sessions.write(json.dumps(self.record, ensure_ascii=False) + "\n")
        super().connection_lost(error)

    async def smtp_STARTTLS(self, arg):
        self.record["tls"] = True
        return await super().smtp_STARTTLS(arg)


async def main():
    context = None
    if script.get("tls"):
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(*script["tls"])
    loop = asyncio.get_running_loop()
    server = await loop.create_server(
        lambda: Session(
            Handler(),
            hostname="peer.test",
            decode_data=False,
            data_size_limit=64 * 1024 * 1024,
            authenticator=authenticator,
            auth_required=True,
            auth_require_tls=False,
            tls_context=context,
        ),
        "127.0.0.1",
        0,
        backlog=64,
    )
    print("ready %d" % server.sockets[0].getsockname()[1], flush=True)
    done = loop.create_future()
    loop.add_reader(sys.stdin.fileno(), lambda: done.done() or (not os.read(sys.stdin.fileno(), 256) and done.set_result(0)))
    try:
        await asyncio.wait_for(done, 300)
    except asyncio.TimeoutError:
        pass
    server.close()


asyncio.run(main())
