-- Banks by their national number: the payables' tax-guide bank is chosen from here, and the cost
-- units offered for bank collection are those whose bank has a row.
07770 CREATE TABLE BANCOS (
07770   CODBCO INTEGER NOT NULL,
07770   DESBCO VARCHAR(40),
07770   CONSTRAINT PK_BANCOS PRIMARY KEY (CODBCO)
07770 )*
