-- The product entries read the closed invoices in emission order, then number: an index in that
-- order lets page 1 come from the first invoices instead of a sort of them all.
10691 CREATE INDEX NF_DTEMISSAO_NUMNF ON NF (DTEMISSAO, NUMNF)*
