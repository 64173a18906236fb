"""What the embedding scripts share."""


def escreve_se_mudou(out, src):
    """Writes the C++ source `src` into `out` unless it holds it already, so that an unchanged
    file keeps its time and nothing that depends on it is rebuilt. True when it was written."""
    try:
        with open(out, encoding="utf-8") as f:
            if f.read() == src:
                return False
    except OSError:
        pass
    with open(out, "w", encoding="utf-8") as f:
        f.write(src)
    return True
