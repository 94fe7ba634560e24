#!/usr/bin/python3
# An SMTP server on 127.0.0.1 (aiosmtpd) that offers AUTH and records every command and message.
# Prints "PORT <n>" once listening, then one JSON object per line:
#   {"command": "EHLO", "arg": "..."} for each command, {"mail_from", "rcpt_tos", "data"} for each message.
import asyncio
import json
import sys

from aiosmtpd.smtp import SMTP, AuthResult


def emit(obj):
    sys.stdout.write(json.dumps(obj) + "\n")
    sys.stdout.flush()


class Handler:
    async def handle_DATA(self, server, session, envelope):
        emit({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
              "data": envelope.original_content.decode("utf-8", "replace")})
        return "250 OK"


def authenticator(server, session, envelope, mechanism, auth_data):
    emit({"command": "AUTH-ATTEMPT", "arg": mechanism})
    return AuthResult(success=True)


class Recording(SMTP):
    def __init__(self, handler):
        super().__init__(handler, authenticator=authenticator, auth_require_tls=False)

    async def _record(self, verb, arg):
        emit({"command": verb, "arg": arg})

    async def smtp_EHLO(self, arg):
        await self._record("EHLO", arg)
        return await super().smtp_EHLO(arg)

    async def smtp_HELO(self, arg):
        await self._record("HELO", arg)
        return await super().smtp_HELO(arg)

    async def smtp_AUTH(self, arg):
        await self._record("AUTH", arg)
        return await super().smtp_AUTH(arg)

    async def smtp_MAIL(self, arg):
        await self._record("MAIL", arg)
        return await super().smtp_MAIL(arg)

    async def smtp_RCPT(self, arg):
        await self._record("RCPT", arg)
        return await super().smtp_RCPT(arg)

    async def smtp_DATA(self, arg):
        await self._record("DATA", arg)
        return await super().smtp_DATA(arg)

    async def smtp_QUIT(self, arg):
        await self._record("QUIT", arg)
        return await super().smtp_QUIT(arg)


async def main():
    handler = Handler()
    loop = asyncio.get_running_loop()
    server = await loop.create_server(lambda: Recording(handler), "127.0.0.1", 0)
    emit_port = server.sockets[0].getsockname()[1]
    sys.stdout.write("PORT %d\n" % emit_port)
    sys.stdout.flush()
    async with server:
        await server.serve_forever()


asyncio.run(main())
