-- A published electronic quotation has gone out to its suppliers, whose answers come back into it:
-- the purchase order stays while one points to it, instead of taking the quotations and their
-- answers with it.
10710 ALTER TABLE COTACAOFORNECEDOR DROP CONSTRAINT FK_COTACAOFORNECEDOR_PEDIDO*

10710 ALTER TABLE COTACAOFORNECEDOR ADD CONSTRAINT FK_COTACAOFORNECEDOR_PEDIDO FOREIGN KEY (CODPEDCOMPRA) REFERENCES PEDIDODECOMPRA (CODPEDCOMPRA)*
