#!/usr/bin/env python3
"""Joins the constraint message tables ("restricoes.tsv" of each schema folder) into a C++ source.
A name given twice is an error: two messages for one constraint would depend on the file order."""
import sys

from embed_comum import escreve_se_mudou

out = sys.argv[1]
seen = {}
lines = []
for p in sys.argv[2:]:
    with open(p, encoding="utf-8") as f:
        for n, line in enumerate(f.read().splitlines(), 1):
            if not line.strip() or line.startswith("#"):
                continue
            cols = line.split("\t")
            if len(cols) < 2 or not cols[1].strip():
                sys.exit("%s:%d: a line is a constraint name, a tab and its message" % (p, n))
            name = cols[0].strip().upper()
            if name in seen:
                sys.exit("%s:%d: %s already has a message in %s" % (p, n, name, seen[name]))
            seen[name] = p
            lines.append(line)
data = ("\n".join(lines) + "\n").encode("utf-8")
body = ",".join(str(b) for b in data)
src = ("// Generated from the constraint message tables; do not edit.\nnamespace orv {\n"
       "extern const unsigned char kMensagensRestricoes[] = {%s,0};\n}\n" % body)
escreve_se_mudou(out, src)
