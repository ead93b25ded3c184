#!/usr/bin/env python3
"""Signed packages, with a certificate made for the test:

    signing_test.py build --source DIR --work DIR
        makes a self-signed code-signing certificate with openssl and runs
        scripts/package.sh with SIGN_PKCS12 and SIGN_PASSWORD into DIR;
    signing_test.py verify --source DIR --work DIR --rig DIR
        checks with `osslsigncode verify` against that certificate the
        installer, the exe in the zip, and the exe and uninstaller that a
        silent install under Wine puts in place; the uninstaller exists only
        inside the installer, so it is checked as installed.
"""

import argparse
import os
import shutil
import subprocess
import sys
import time
import zipfile

PASSWORD = "test-only password"
EXE_NAME = "huyouxing-screenshot.exe"

failures = []


def check(condition, message):
    print(("ok   " if condition else "FAIL ") + message, flush=True)
    if not condition:
        failures.append(message)


def run(command, **options):
    return subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                          **options)


def make_certificate(folder):
    key, cert, bundle = (os.path.join(folder, n) for n in ("key.pem", "cert.pem", "signer.p12"))
    made = run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                "-out", cert, "-days", "2", "-subj", "/CN=Huyouxing test signer",
                "-addext", "extendedKeyUsage=codeSigning",
                "-addext", "basicConstraints=critical,CA:TRUE"], timeout=60)
    if made.returncode != 0:
        raise SystemExit(f"openssl req: {made.stderr}")
    packed = run(["openssl", "pkcs12", "-export", "-inkey", key, "-in", cert, "-out", bundle,
                  "-passout", f"pass:{PASSWORD}"], timeout=60)
    if packed.returncode != 0:
        raise SystemExit(f"openssl pkcs12: {packed.stderr}")
    return bundle


def build(args):
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    bundle = make_certificate(args.work)
    env = dict(os.environ, SIGN_PKCS12=bundle, SIGN_PASSWORD=PASSWORD, JOBS="4",
               PACKAGE_BUILD_DIR=os.path.join(args.work, "build"),
               PACKAGE_DIR=os.path.join(args.work, "package"))
    env.pop("SIGN_TIMESTAMP_URL", None)  # no network here
    log = os.path.join(args.work, "package.log")
    with open(log, "w") as out:
        code = subprocess.run(["bash", os.path.join(args.source, "scripts", "package.sh")],
                              env=env, stdin=subprocess.DEVNULL, stdout=out,
                              stderr=subprocess.STDOUT, timeout=1500).returncode
    with open(log) as f:
        said = [line.rstrip() for line in f if line.startswith("package: ")]
    check(code == 0, f"scripts/package.sh with a certificate ended with {code} (see {log})")
    check(bool(said) and said[0].startswith("package: signing") and PASSWORD not in "".join(said),
          f"scripts/package.sh says it signs, and not the password: {said[:1]}")


def verified(path, cert):
    result = run(["osslsigncode", "verify", "-CAfile", cert, "-in", path], timeout=60)
    return result.returncode == 0, (result.stdout + result.stderr).strip().splitlines()[-1:]


def only(folder, suffix):
    found = [n for n in os.listdir(folder) if n.endswith(suffix)]
    if len(found) != 1:
        raise SystemExit(f"expected one *{suffix} in {folder}, found {found}")
    return os.path.join(folder, found[0])


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def wine(args, exe, *argv):
    return subprocess.run([os.path.join(args.source, "tests", "support", "wine-exec.sh"), args.rig,
                           exe, *argv], stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=180).returncode


def verify(args):
    cert = os.path.join(args.work, "cert.pem")
    package = os.path.join(args.work, "package")
    setup = only(package, "-setup.exe")
    ok, said = verified(setup, cert)
    check(ok, f"the installer's signature verifies: {said}")

    with zipfile.ZipFile(only(package, "-win64-portable.zip")) as archive:
        zipped = os.path.join(args.work, "zipped.exe")
        with open(zipped, "wb") as f:
            f.write(archive.read(EXE_NAME))
    ok, said = verified(zipped, cert)
    check(ok, f"the zipped exe's signature verifies: {said}")

    folder = os.path.join(args.work, "installed")
    shutil.rmtree(folder, ignore_errors=True)
    code = wine(args, setup, "/S", "/D=" + windows_path(folder))
    check(code == 0, f"the signed installer installs silently: exit {code}")
    for name in (EXE_NAME, "uninstall.exe"):
        path = os.path.join(folder, name)
        ok, said = verified(path, cert) if os.path.exists(path) else (False, ["not installed"])
        check(ok, f"the installed {name}'s signature verifies: {said}")

    # The uninstaller goes on from a copy in Temp; it takes itself away last.
    uninstaller = os.path.join(folder, "uninstall.exe")
    if os.path.exists(uninstaller):
        wine(args, uninstaller, "/S")
        deadline = time.monotonic() + 60
        while os.path.exists(uninstaller) and time.monotonic() < deadline:
            time.sleep(0.5)
        check(not os.path.exists(uninstaller), "the signed uninstaller removes the install")


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("step", choices=("build", "verify"))
    parser.add_argument("--source", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--rig")
    args = parser.parse_args(argv)
    (build if args.step == "build" else verify)(args)
    print(f"signing_test {args.step}: {len(failures)} failed", flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
