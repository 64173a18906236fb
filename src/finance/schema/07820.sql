-- The other side of a transfer is found by the entry it points at.
07820 CREATE INDEX LANCUC_TRANSF ON LANCUC (CODUCTRANSF, CODLANCTRANSF)*
