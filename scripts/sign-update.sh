#!/usr/bin/env bash
# Publishes an update for Korva's updater in one command: binds every file the manifest names
# into the manifest by its digest, numbers the publication, and signs the manifest.
#
#   scripts/sign-update.sh [--serial N] PRIVATE_KEY.pem manifest.xml [FILE...]
#
# - Every item that names a file (any type but 1, with a <source>) gets the attribute
#   sha256="..." of its file: the FILE given whose name is the last part of the source URL, else
#   the file of that name beside the manifest. An item whose <size> differs from the file's is an
#   error (installations would fetch it on every check).
# - The document element gets serial="N": the number given, else the current time in seconds
#   (or one more than the manifest's serial when that is not lower). Installations refuse a
#   manifest numbered lower than the last one they applied, so each publication needs a higher one.
# - Writes manifest.xml.sig (a raw Ed25519 signature). The files need no signatures of their
#   own: installations trust a file only by its digest in the signed manifest, and refuse a
#   manifest with an item that names a file but gives no digest.
#
# Make a key pair once with:
#   openssl genpkey -algorithm ed25519 -out publisher.key
#   openssl pkey -in publisher.key -pubout -out update.pub   # ship update.pub beside the program
set -euo pipefail

usage() {
  echo "usage: $0 [--serial N] PRIVATE_KEY.pem MANIFEST.xml [FILE...]" >&2
  exit 2
}

serial=
if [ "${1:-}" = "--serial" ]; then
  [ $# -ge 2 ] || usage
  serial=$2
  shift 2
fi
[ $# -ge 2 ] || usage
key=$1
shift

exec python3 - "$key" "$serial" "$@" <<'PYTHON'
import hashlib, os, subprocess, sys, tempfile, time
import urllib.parse
import xml.etree.ElementTree as ET

key, serial, manifest, files = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]

def fail(message):
    sys.exit(f"sign-update.sh: {message}")

def text(element, name):
    child = element.find(name)
    return "".join(child.itertext()) if child is not None else None

def sign(path):
    subprocess.run(["openssl", "pkeyutl", "-sign", "-rawin", "-inkey", key, "-in", path,
                    "-out", path + ".sig"], check=True)
    print(f"signed {path}")

for path in [manifest] + files:
    if not os.path.isfile(path):
        fail(f"{path} is no file")
by_name = {os.path.basename(path): path for path in files}

parser = ET.XMLParser(target=ET.TreeBuilder(insert_comments=True, insert_pis=True))
try:
    tree = ET.parse(manifest, parser)
except ET.ParseError as error:
    fail(f"{manifest}: {error}")
root = tree.getroot()

bound = []
names = {}
for item in root:
    if not isinstance(item.tag, str):
        continue  # a comment or processing instruction, not an item
    kind = (text(item, "type") or "0").strip() or "0"
    source = (text(item, "source") or "").strip()
    if kind == "1" or not source:
        continue
    name = urllib.parse.unquote(urllib.parse.urlsplit(source).path.rsplit("/", 1)[-1])
    if not name:
        fail(f"{source} names no file")
    if names.setdefault(name, source) != source:
        fail(f"{names[name]} and {source} would both be downloaded as {name}")
    path = by_name.get(name, os.path.join(os.path.dirname(manifest), name))
    if not os.path.isfile(path):
        fail(f"no file {name} for {source}: give it on the command line")
    size = (text(item, "size") or "").strip()
    if size and size != str(os.path.getsize(path)):
        fail(f"{source}: <size> {size} but {path} has {os.path.getsize(path)} bytes")
    with open(path, "rb") as data:
        item.set("sha256", hashlib.sha256(data.read()).hexdigest())
    if path not in bound:
        bound.append(path)

previous = root.get("serial")
if serial:
    if not serial.isdigit():
        fail(f"--serial {serial} is no number")
    number = int(serial)
else:
    number = int(time.time())
    if previous and previous.strip().isdigit():
        number = max(number, int(previous) + 1)
if previous and previous.strip().isdigit() and number <= int(previous):
    print(f"sign-update.sh: warning: serial {number} is not above the manifest's {previous.strip()}",
          file=sys.stderr)
root.set("serial", str(number))

# Written beside the manifest and renamed over it: a failure leaves the old one whole.
folder = os.path.dirname(os.path.abspath(manifest))
with tempfile.NamedTemporaryFile(dir=folder, prefix=".manifest-", delete=False) as out:
    tree.write(out, encoding="UTF-8", xml_declaration=True)
    out.write(b"\n")
os.chmod(out.name, os.stat(manifest).st_mode & 0o777)
os.replace(out.name, manifest)
print(f"{manifest}: serial {number}, {len(bound)} file(s) bound")
for path in files:
    if path not in bound:
        print(f"sign-update.sh: warning: no item of the manifest names {path}", file=sys.stderr)

sign(manifest)
PYTHON
