#!/usr/bin/env bash
# Signs copies of a test program the way the tests of downloaded programs need them:
#   <name>-microsoft.exe   signed by a code-signing certificate whose subject O is "Microsoft Corporation"
#   <name>-other.exe       signed by "Tarvik Test Signer" (a valid signature by someone else)
#   <name>-tampered.exe    the Microsoft-signed copy with one signed byte changed afterwards
#   <name>-unsigned.exe    the program as built
#   test-root-ca.der       the test root both certificates chain to, for the tests to trust
# Both certificates are issued by a throwaway test root made here. Keys stay in the build folder and are
# made anew with it: none is ever committed.
#   usage: sign-test-programs.sh <program.exe> <output folder>
set -euo pipefail
program="$1"
out="$2"
name="$(basename "$program" .exe)"
keys="$out/keys"
mkdir -p "$keys"

if [ ! -f "$keys/ca.pem" ]; then
  openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -sha256 \
    -subj "/O=Tarvik Test/CN=Tarvik Test Root CA" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
    -keyout "$keys/ca.key" -out "$keys/ca.pem" 2>/dev/null
  cat >"$keys/signer.ext" <<'EXT'
basicConstraints=critical,CA:FALSE
keyUsage=critical,digitalSignature
extendedKeyUsage=codeSigning
EXT
  for signer in microsoft other; do
    if [ "$signer" = microsoft ]; then org="Microsoft Corporation"; else org="Tarvik Test Signer"; fi
    openssl req -newkey rsa:2048 -nodes -sha256 -subj "/C=US/O=$org/CN=Tarvik Test Code Signing ($signer)" \
      -keyout "$keys/$signer.key" -out "$keys/$signer.csr" 2>/dev/null
    openssl x509 -req -in "$keys/$signer.csr" -CA "$keys/ca.pem" -CAkey "$keys/ca.key" -CAcreateserial \
      -days 3650 -sha256 -extfile "$keys/signer.ext" -out "$keys/$signer.pem" 2>/dev/null
    cat "$keys/$signer.pem" "$keys/ca.pem" >"$keys/$signer-chain.pem"
  done
  openssl x509 -in "$keys/ca.pem" -outform DER -out "$out/test-root-ca.der"
fi

cp -f "$program" "$out/$name-unsigned.exe"
for signer in microsoft other; do
  rm -f "$out/$name-$signer.exe"
  osslsigncode sign -certs "$keys/$signer-chain.pem" -key "$keys/$signer.key" -h sha256 \
    -n "Tarvik test program" -in "$program" -out "$out/$name-$signer.exe" >/dev/null
done
# One byte of the DOS stub's text: covered by the signature, harmless to the program.
cp -f "$out/$name-microsoft.exe" "$out/$name-tampered.exe"
printf 'X' | dd of="$out/$name-tampered.exe" bs=1 seek=96 conv=notrunc status=none
