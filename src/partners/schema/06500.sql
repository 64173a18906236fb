-- Suppliers: the least the catalogue's product filter looks up (code and name). The partner
-- registries complete the table with ALTER TABLE when they come.
06500 CREATE TABLE FORNECEDORES (
06500   CODFOR INTEGER NOT NULL,
06500   NOMEFOR VARCHAR(60),
06500   CONSTRAINT PK_FORNECEDORES PRIMARY KEY (CODFOR)
06500 )*

