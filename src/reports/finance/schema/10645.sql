-- The customer that stands for a card operator is a customer code: room for any code, so that the
-- receivables of an operator whose code has two digits or more can be listed by card receipt.
10645 ALTER TABLE FINALIZADORAS ALTER COLUMN CLIENTECARTAO TYPE VARCHAR(12)*

-- The customers in name order with the code breaking ties, walked along one index: the receivables
-- synthetic by customer lays out page 1 as the first customers are summed.
10646 CREATE INDEX CLIENTES_NOMECLI_CODCLI ON CLIENTES (NOMECLI, CODCLI)*
