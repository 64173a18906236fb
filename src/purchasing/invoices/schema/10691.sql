-- The product entries read the closed invoices in emission order, then number: an index in that
-- order lets page 1 come from the first invoices instead of a sort of them all. Made where the
-- database lacks it.
10691 EXECUTE BLOCK AS
10691 BEGIN
10691   IF (NOT EXISTS (SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'NF_DTEMISSAO_NUMNF')) THEN
10691     EXECUTE STATEMENT 'CREATE INDEX NF_DTEMISSAO_NUMNF ON NF (DTEMISSAO, NUMNF)';
10691 END*
