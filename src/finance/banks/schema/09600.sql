-- The stored income statement: one formatted line per item and month, so that a month can be shown,
-- printed and compared again without recomputing it. MESANO is the month followed by the four year
-- digits (032024, kept as the number 32024).
09600 CREATE TABLE DRE (
09600   MESANO INTEGER NOT NULL,
09600   ITEMDRE VARCHAR(50) NOT NULL,
09600   VALOR VARCHAR(20) NOT NULL,
09600   CONSTRAINT PK_DRE PRIMARY KEY (MESANO, ITEMDRE)
09600 )*

-- Merging and deleting accounts look up every cashier entry and supplier that names an account.
09601 CREATE INDEX TERRECITENS_CODCONTAPC ON TERRECITENS (CODCONTAPC)*

09601 CREATE INDEX FORNECEDORES_CODCONTAPADRAO ON FORNECEDORES (CODCONTAPADRAO)*
