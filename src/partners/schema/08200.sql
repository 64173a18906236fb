-- State registrations as the states' masks write them, with whatever is typed beyond a mask kept
-- after it: wider than the twenty characters the registries first took.
08200 ALTER TABLE CLIENTES ALTER COLUMN IECLI TYPE VARCHAR(30)*

08200 ALTER TABLE FORNECEDORES ALTER COLUMN IEFOR TYPE VARCHAR(30)*
