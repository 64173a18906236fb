-- One NF-e enters the shop once: an access key names a single purchase invoice. A key left empty is
-- stored as NULL, which the unique index lets many invoices share. A shop database that already holds
-- one key on two invoices keeps them; the index then fails in the update's log until they are mended
-- (the program itself still refuses a key that another invoice holds).
10602 UPDATE NF SET CHAVENFE = NULL WHERE TRIM(CHAVENFE) = ''*

10602 ALTER TABLE NF ADD CONSTRAINT CK_NF_CHAVENFE CHECK (CHAVENFE IS NULL OR TRIM(CHAVENFE) <> '')*

10602 CREATE UNIQUE INDEX UK_NF_CHAVENFE ON NF (CHAVENFE)*
