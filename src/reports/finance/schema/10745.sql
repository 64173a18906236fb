-- The customer that stands for a card operator is a customer code: room for any code, so that the
-- receivables of an operator whose code has two digits or more can be listed by card receipt.
-- Widened where the database holds it shorter.
10745 EXECUTE BLOCK AS
10745 BEGIN
10745   IF (EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE
10745               WHERE R.RDB$RELATION_NAME = 'FINALIZADORAS' AND R.RDB$FIELD_NAME = 'CLIENTECARTAO'
10745               AND F.RDB$CHARACTER_LENGTH < 12)) THEN
10745     EXECUTE STATEMENT 'ALTER TABLE FINALIZADORAS ALTER COLUMN CLIENTECARTAO TYPE VARCHAR(12)';
10745 END*

-- The customers in name order with the code breaking ties, walked along one index: the receivables
-- synthetic by customer lays out page 1 as the first customers are summed. Made where the database
-- lacks it.
10746 EXECUTE BLOCK AS
10746 BEGIN
10746   IF (NOT EXISTS (SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'CLIENTES_NOMECLI_CODCLI')) THEN
10746     EXECUTE STATEMENT 'CREATE INDEX CLIENTES_NOMECLI_CODCLI ON CLIENTES (NOMECLI, CODCLI)';
10746 END*
