-- The purchase-need report's work table: the products of one print's selection, for the turnover
-- statement to join. Temporary and local to the attachment, its rows are gone when the
-- transaction ends, so two workstations logged in as one user never see each other's selection.
10560 CREATE GLOBAL TEMPORARY TABLE PRODUTOSGIRO (
10560   USUARIO VARCHAR(31) NOT NULL,
10560   CODPRO INTEGER NOT NULL,
10560   CONSTRAINT PK_PRODUTOSGIRO PRIMARY KEY (USUARIO, CODPRO)
10560 ) ON COMMIT DELETE ROWS*
