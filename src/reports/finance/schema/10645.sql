-- The customer that stands for a card operator is a customer code: room for any code, so that the
-- receivables of an operator whose code has two digits or more can be listed by card receipt.
-- Widened where the database holds it shorter.
10645 EXECUTE BLOCK AS
10645 BEGIN
10645   IF (EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE
10645               WHERE R.RDB$RELATION_NAME = 'FINALIZADORAS' AND R.RDB$FIELD_NAME = 'CLIENTECARTAO'
10645               AND F.RDB$CHARACTER_LENGTH < 12)) THEN
10645     EXECUTE STATEMENT 'ALTER TABLE FINALIZADORAS ALTER COLUMN CLIENTECARTAO TYPE VARCHAR(12)';
10645 END*

-- The customers in name order with the code breaking ties, walked along one index: the receivables
-- synthetic by customer lays out page 1 as the first customers are summed. Made where the database
-- lacks it.
10646 EXECUTE BLOCK AS
10646 BEGIN
10646   IF (NOT EXISTS (SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'CLIENTES_NOMECLI_CODCLI')) THEN
10646     EXECUTE STATEMENT 'CREATE INDEX CLIENTES_NOMECLI_CODCLI ON CLIENTES (NOMECLI, CODCLI)';
10646 END*
