-- Classic delivery orders: a carried purchase order must exist and stays while a delivery order
-- names it; the search and the number look-up list the newest orders first.
09950 ALTER TABLE ITEMORDEMENTREGA ADD CONSTRAINT FK_ITEMORDEMENTREGA_OC FOREIGN KEY (CODORDEM) REFERENCES PEDIDODECOMPRA (CODPEDCOMPRA)*

09950 CREATE DESCENDING INDEX ORDEMENTREGA_CODDESC ON ORDEMENTREGA (CODORDEMENTR)*
