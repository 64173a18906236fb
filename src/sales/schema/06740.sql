-- What a quote line took from stock, so that changing or deleting it gives back exactly that: a
-- service order's parts are taken as they are quoted, except lines from the sales suggestions,
-- which take none.
06740 ALTER TABLE ORCAMENTOSITENS
06740   ADD QTDESTOQUE DOUBLE PRECISION DEFAULT 0*

