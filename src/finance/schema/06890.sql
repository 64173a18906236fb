-- A customer with receivables cannot be deleted, not even by a delete that runs while another
-- workstation writes his first document: the key decides, not a check made beforehand.
06890 ALTER TABLE CTRECEB ADD CONSTRAINT FK_CTRECEB_CLIENTES FOREIGN KEY (CODCLI) REFERENCES CLIENTES (CODCLI)*

