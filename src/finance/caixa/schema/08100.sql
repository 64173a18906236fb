-- A customer or supplier that a cashier entry or a cheque names stays: deleting one would hand its
-- code, and with it the entries and cheques, to the next one registered. Rows of an existing
-- database that already name a missing customer or supplier make these statements fail: the update
-- reports them in its log and the rows stay as they are, to be mended by hand.
08100 ALTER TABLE CHEQUES ADD CONSTRAINT FK_CHEQUES_CLIENTES FOREIGN KEY (CODCLI) REFERENCES CLIENTES (CODCLI)*

08100 ALTER TABLE CHEQUES ADD CONSTRAINT FK_CHEQUES_FORNECEDORES FOREIGN KEY (CODFOR) REFERENCES FORNECEDORES (CODFOR)*

08100 ALTER TABLE TERRECITENS ADD CONSTRAINT FK_TERRECITENS_CLIENTES FOREIGN KEY (CODCLI) REFERENCES CLIENTES (CODCLI)*

08100 ALTER TABLE TERRECITENS ADD CONSTRAINT FK_TERRECITENS_FORNECEDORES FOREIGN KEY (CODFOR) REFERENCES FORNECEDORES (CODFOR)*
