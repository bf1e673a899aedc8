#!/bin/sh
# Makes, in directory $1, a test certificate authority and a server certificate it signed
# (ca.pem, server.pem, server.key), plus a second authority that nobody trusts and a server
# certificate signed by it (rogue-ca.pem, rogue-server.pem, rogue-server.key). The server
# certificates are for 127.0.0.1 and localhost. For tests only; keys are not protected.
set -eu
dir="$1"
mkdir -p "$dir"
cd "$dir"
days=2
make_ca() {  # name subject
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.pem" -days "$days" -subj "$2" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
}
make_server() {  # name ca
  openssl req -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.csr" -subj "/CN=127.0.0.1" 2>/dev/null
  printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' > "$1.ext"
  openssl x509 -req -in "$1.csr" -CA "$2.pem" -CAkey "$2.key" -CAcreateserial -out "$1.pem" -days "$days" -extfile "$1.ext" 2>/dev/null
  rm -f "$1.csr" "$1.ext"
}
make_ca ca "/CN=Orvena-Rudivud test CA"
make_ca rogue-ca "/CN=Untrusted test CA"
make_server server ca
make_server rogue-server rogue-ca
echo ok
