-- A free-form line's typed text belongs to the order, not to the line: a line returned in full
-- leaves the order, and its returns report must still name what was returned.
07840 ALTER TABLE PEDIDOSPD DROP CONSTRAINT FK_PEDIDOSPD_ITENS*

07840 ALTER TABLE PEDIDOSPD ADD CONSTRAINT FK_PEDIDOSPD_PEDIDOS FOREIGN KEY (CODPED) REFERENCES PEDIDOS (CODPED) ON DELETE CASCADE*
