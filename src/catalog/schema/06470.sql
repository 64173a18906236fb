-- A product's tax totaliser is a registered one: the registry cannot delete a code that products
-- use, and a product cannot name a code that does not exist. An empty code is stored as NULL.
06470 ALTER TABLE PRODUTOS ADD CONSTRAINT FK_PRODUTOS_SITTRIBUT FOREIGN KEY (SITTRIBUT)
06470   REFERENCES SITTRIBUT (CODSIT)*

