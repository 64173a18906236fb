-- The code each supplier gives a product in its NF-e files, so that the next file of the same
-- supplier relates its lines by itself. One code per product and supplier; the code is kept in full
-- (some suppliers use codes longer than a product reference). NUMNF marks the invoice whose relation
-- dialog saved the row until that invoice has been imported.
09700 CREATE TABLE PRODUTOSFOR (
09700   CODPRO INTEGER NOT NULL,
09700   CODFOR INTEGER NOT NULL,
09700   CODPROFOR VARCHAR(60) NOT NULL,
09700   NUMNF INTEGER,
09700   CONSTRAINT PK_PRODUTOSFOR PRIMARY KEY (CODPRO, CODFOR),
09700   CONSTRAINT FK_PRODUTOSFOR_PRODUTOS FOREIGN KEY (CODPRO) REFERENCES PRODUTOS (CODPRO) ON DELETE CASCADE,
09700   CONSTRAINT FK_PRODUTOSFOR_FORNECEDORES FOREIGN KEY (CODFOR) REFERENCES FORNECEDORES (CODFOR) ON UPDATE CASCADE,
09700   CONSTRAINT CK_PRODUTOSFOR_CODPROFOR CHECK (TRIM(CODPROFOR) <> '')
09700 )*

-- The dialog looks a document's code up for one supplier; the import releases by invoice number.
09700 CREATE INDEX PRODUTOSFOR_CODFOR_CODPROFOR ON PRODUTOSFOR (CODFOR, CODPROFOR)*

09700 CREATE INDEX PRODUTOSFOR_NUMNF ON PRODUTOSFOR (NUMNF)*

