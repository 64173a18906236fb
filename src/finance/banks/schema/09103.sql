-- The cheque search shows its first screen in the chosen order with the item as the tie-break:
-- with the item in the index the engine walks it instead of sorting every cheque first.
09103 CREATE INDEX CHEQUES_ENTRADA_ITEM ON CHEQUES (DATAENTR, ITEM)*

09103 DROP INDEX CHEQUES_ENTRADA*

09103 CREATE INDEX CHEQUES_VENCIMENTO_ITEM ON CHEQUES (DATAVENC, ITEM)*
