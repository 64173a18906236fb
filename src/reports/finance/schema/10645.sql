-- The customer that stands for a card operator is a customer code: room for any code, so that the
-- receivables of an operator whose code has two digits or more can be listed by card receipt.
10645 ALTER TABLE FINALIZADORAS ALTER COLUMN CLIENTECARTAO TYPE VARCHAR(12)*
