-- Settling by hand replaces an instalment's discount and surcharge with the difference between the
-- paid and the due value; the values agreed before are kept here so that cancelling the
-- settlement gives the instalment back as it was.
07000 ALTER TABLE CTITREC
07000   ADD DESCONTOANTBAIXA DOUBLE PRECISION,
07000   ADD ACRESCIMOANTBAIXA DOUBLE PRECISION*

07000 ALTER TABLE CTITPAG
07000   ADD DESCONTOANTBAIXA DOUBLE PRECISION,
07000   ADD ACRESCIMOANTBAIXA DOUBLE PRECISION*

-- A grouping's share of surcharge on each grouped sales order (the discount share exists already).
07001 ALTER TABLE PEDIDOS ADD VLRACRESCAGRUP DOUBLE PRECISION*

-- The last "AG" number given by a grouping, one row per side. Taking a number updates the row
-- first, so two workstations grouping at once take their numbers one after the other.
07002 CREATE TABLE NUMERACAOAGRUPAMENTO (
07002   TIPO VARCHAR(2) NOT NULL,
07002   ULTIMO INTEGER DEFAULT 0 NOT NULL,
07002   CONSTRAINT PK_NUMERACAOAGRUPAMENTO PRIMARY KEY (TIPO),
07002   CONSTRAINT CK_NUMERACAOAGRUPAMENTO_TIPO CHECK (TIPO IN ('CR', 'CP'))
07002 )*

07002 INSERT INTO NUMERACAOAGRUPAMENTO (TIPO, ULTIMO) VALUES ('CR', 0)*

07002 INSERT INTO NUMERACAOAGRUPAMENTO (TIPO, ULTIMO) VALUES ('CP', 0)*

-- Group numbers are looked for by the document's beginning over every customer or supplier.
07003 CREATE INDEX CTRECEB_DOCUMENTO ON CTRECEB (DOCUMENTO)*

07003 CREATE INDEX CTPAGAR_DOCUMENTO ON CTPAGAR (DOCUMENTO)*

