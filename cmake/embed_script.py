#!/usr/bin/env python3
"""Concatenates the schema fragments in the order given, drops developer notes (lines starting
with "--"), appends the end marker and writes the script into a C++ source as bytes."""
import sys

from embed_comum import escreve_se_mudou

out = sys.argv[1]
parts = sys.argv[2:]
text = []
for p in parts:
    with open(p, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if line.startswith("--"):
                continue
            text.append(line)
    # A statement ends at a blank line: a fragment whose last statement has none must not run
    # into the next file's first one.
    if text and text[-1].strip():
        text.append("")
text.append("000000000000000000000000000000")
data = ("\n".join(text) + "\n").encode("utf-8")
body = ",".join(str(b) for b in data)
src = ("// Generated from the schema fragments; do not edit.\n#include <cstddef>\nnamespace orv {\n"
       "extern const unsigned char kScriptAtualizacao[] = {%s,0};\n"
       "extern const std::size_t kScriptAtualizacaoTamanho = %d;\n}\n" % (body, len(data)))
if escreve_se_mudou(out, src):
    with open(out + ".txt", "wb") as f:
        f.write(data)
