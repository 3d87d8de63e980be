#!/bin/sh
# Writes FILE.br and FILE.gz beside each of the page's files that changed since its copies.
set -eu
for f in "$1"/*.html "$1"/*.js "$1"/*.wasm "$1"/*.data; do
  [ -f "$f" ] || continue
  if [ ! -f "$f.br" ] || [ "$f" -nt "$f.br" ]; then brotli -f -q 11 -o "$f.br" "$f"; fi
  if [ ! -f "$f.gz" ] || [ "$f" -nt "$f.gz" ]; then gzip -9 -n -c "$f" >"$f.gz"; fi
done
