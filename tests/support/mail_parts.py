#!/usr/bin/python3
"""Reads one received e-mail (the test SMTP server's NNN.eml) with Python's
own e-mail parser and prints what a mail program would show, one item a line:

  FROM <envelope sender>      TO <envelope recipient>
  SUBJECT <decoded subject>   BODY <plain text, lines joined with |>
  FILENAME <decoded name>     ATTACHMENT <content in hexadecimal>
"""
import email
import email.policy
import sys

data = open(sys.argv[1], "rb").read()
msg = email.message_from_bytes(data, policy=email.policy.default)
print("FROM " + str(msg["X-Envelope-From"]))
print("TO " + str(msg["X-Envelope-To"]))
print("SUBJECT " + str(msg["Subject"]))
body = msg.get_body(("plain",))
print("BODY " + "|".join(body.get_content().splitlines()))
for part in msg.iter_attachments():
    print("FILENAME " + str(part.get_filename()))
    print("ATTACHMENT " + part.get_content().hex())
